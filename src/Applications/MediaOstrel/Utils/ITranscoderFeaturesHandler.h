#pragma once

// The conversion core declares the observer of its transcoding-features manager; the adapters
// here implement that same interface, so that the core can call them.
#include "media/OstrelCore/Transcoder/ITranscoderFeaturesHandler.h"
