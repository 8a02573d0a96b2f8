#pragma once

#include "core/model/Error.h"

#include <QDialog>

#include <string>

namespace brindlet {

class AppCore;

/// Shows the cURL command of the draft, resolved against the active environment, for the
/// shell of this machine, with a button that copies it.
class CurlDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CurlDialog(AppCore& core, QWidget* parent = nullptr);

    /// The draft as a cURL command: placeholders of the active environment and built-in
    /// variables replaced, unknown ones left as typed.
    static Result<std::string> draftCommand(AppCore& core, bool multiLine);
    /// The notice shown when no command can be made.
    static QString failureText();

private:
    void copyAndClose();

    AppCore& m_core;
};

} // namespace brindlet
