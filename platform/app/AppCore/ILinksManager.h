/*
 * Joins making web addresses and opening them behind a single interface.
 */
#pragma once

#include "app/AppCore/ILinksGenerator.h"
#include "app/AppCore/ILinksOpener.h"

namespace Zelmar { namespace App {

class ILinksManager : public virtual ILinksGenerator, public virtual ILinksOpener {
};

}} // namespace Zelmar::App
