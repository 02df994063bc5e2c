#pragma once

// The few calls whose best form only some systems have. Everything else of
// the program builds on any POSIX system.
namespace SystemSpecific {

// The name the program was started by, without its folder, for messages
// written before the application object exists; a fixed name where the
// system does not keep it.
const char *programName();

} // namespace SystemSpecific
