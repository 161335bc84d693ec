// Registers the ad facade's components so that layouts can name them.
#pragma once

void RegisterAdsComponents();
