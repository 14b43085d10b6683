/*
 * Writes one fixed info line to the log at start.
 */
#include "data/Platform.h"

#include "platform/Log.h"

void Platform::Start() { engine::Log::Info("ANDROID"); }
