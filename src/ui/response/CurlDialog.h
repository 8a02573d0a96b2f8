#pragma once

#include "core/model/Error.h"

#include <QDialog>

class QCheckBox;

#include <string>

namespace brindlet {

class AppCore;
class TextView;

/// Shows the cURL command of the draft for the shell of this machine, with its placeholders
/// resolved against the active environment or, to share it without the values, as typed; with a
/// button that copies it.
class CurlDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CurlDialog(AppCore& core, QWidget* parent = nullptr);

    /// The draft as a cURL command. With `resolve`, placeholders of the active environment,
    /// the collection and built-in variables are replaced and unknown ones left as typed;
    /// without it every placeholder stays as typed.
    static Result<std::string> draftCommand(AppCore& core, bool multiLine, bool resolve = true);
    /// Whether commands resolve placeholders: the choice last made in this dialog, kept in the
    /// program's settings (resolving until one is made). The quick copy follows it.
    static bool resolvesVariables(AppCore& core);
    /// The notice shown when no command can be made.
    static QString failureText();

private:
    void showCommand();
    void copyAndClose();

    AppCore& m_core;
    TextView* m_view;
    QCheckBox* m_resolve;
};

} // namespace brindlet
