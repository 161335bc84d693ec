/*
 * Returns a pooled object to the object pool when its particle effect stops.
 */
#include "core/AutoRecycle.h"

#include "core/ObjectPool.h"

void AutoRecycle::OnParticleSystemStopped() { ObjectPool::Instance().Recycle(gameObject(), true); }
