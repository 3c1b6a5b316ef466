#pragma once

// The dependency-injection container: register types, instances and factories on a
// ContainerBuilder, build() it, then resolve<T>() from the Container.
#include "di/Hypodermic/CircularDependencyException.h"
#include "di/Hypodermic/ComponentContext.h"
#include "di/Hypodermic/Container.h"
#include "di/Hypodermic/ContainerBuilder.h"
#include "di/Hypodermic/DependencyActivationException.h"
#include "di/Hypodermic/RegistrationDescriptor.h"
