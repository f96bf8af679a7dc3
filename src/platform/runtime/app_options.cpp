/*
 * Holds the process's one set of start-up options, built with defaults at first use.
 */
#include "platform/runtime/app_options.h"

namespace engine {

AppOptions& Options() {
  static AppOptions o;
  return o;
}

}  // namespace engine
