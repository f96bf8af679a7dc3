/*
 * Keeps one process-wide reporter pointer without owning it; a later Install replaces the earlier
 * reporter.
 */
#include "core/user_properties.h"

namespace {
IUserPropertyReporter* g_reporter = nullptr;
}  // namespace

IUserPropertyReporter* IUserPropertyReporter::Current() { return g_reporter; }
void IUserPropertyReporter::Install(IUserPropertyReporter* reporter) { g_reporter = reporter; }
