#pragma once
#include "mechanics/FingerTracker.h"

// The fingers on the camera half of the screen.
class CameraController : public FingerTracker {};
