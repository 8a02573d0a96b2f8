#pragma once

class QUrl;

namespace brindlet {

/// Where the program's documentation is: the README it was built with.
QUrl documentationUrl();
/// Opens the documentation in the system's viewer; false when none could be started.
bool openDocumentation();

} // namespace brindlet
