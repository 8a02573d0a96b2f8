#pragma once

#include <QFrame>

namespace brindlet {

class Notifier;
class Store;

/// The pop-up of the URL bar's environment button: choose the active environment, see its
/// variables and how the typed URL resolves. It is built when opened and closes on any choice.
class EnvironmentPopover final : public QFrame {
    Q_OBJECT
public:
    /// `urlText` is the URL field's text as typed.
    EnvironmentPopover(Store& store, Notifier& notifier, const QString& urlText, QWidget* parent);

    /// Shows the pop-up below `anchor`, its right edge on the anchor's.
    void openBelow(const QWidget* anchor);
};

} // namespace brindlet
