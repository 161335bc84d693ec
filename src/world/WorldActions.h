// What the world's buttons do, callable by number for scripted runs: each
// presses exactly what the airport panel, the prestige window or the area
// panel will press. Each returns false, doing nothing, when there is no such
// airport or area or when its screen does not offer that button in the
// current state (a locked airport has no upgrade button); true when the
// button was pressed, whatever the model then decided (a refusal shows its tip).
#pragma once

// The airport panel's buy button (airport for sale): buys it when the cash
// covers the price, else the tip "Not enough money!".
bool ActUnlockAirport(int n);
// The airport panel's upgrade button (airport owned): one level, except
// during the tutorial's first step; too little cash changes nothing.
bool ActUpgradeAirport(int n);
// The prestige window's advert button (airport at level 25 below its top
// stage): the "Prestige" rewarded advert, and the reset once it has paid;
// the tip "Please wait, AD not ready" when no advert is ready.
bool ActPrestigeAirport(int n);
// The area panel's buy button (area for sale): the area checks level and cash.
bool ActUnlockArea(int n);
