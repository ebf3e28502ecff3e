/*
 * Holds the process-wide set of service pointers, all null until Install.
 */
#include "platform/platform.h"

namespace platform {

namespace {
Services services;
}

Services& Current() { return services; }
void Install(const Services& installed) { services = installed; }

}  // namespace platform
