#pragma once

namespace vantorel::base {

// Opens /dev/null on each of the standard streams (0, 1, 2) that the
// program was started with closed. Called before anything else is opened,
// so that no file the program opens takes a standard stream's number, where
// a later write to "standard output", or pointing the streams elsewhere,
// would hit that file instead.
void OpenClosedStandardStreams();

}  // namespace vantorel::base
