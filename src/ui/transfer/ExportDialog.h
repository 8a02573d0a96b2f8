#pragma once

#include "core/runtime/Notifier.h"

#include <QDialog>

#include <optional>
#include <string>

namespace brindlet {

class AppCore;
class ExportTab;

/// "Export": a collection as the native file or cURL commands, an environment as its file, or
/// the whole workspace to a folder, warning of what looks like secrets first. What was chosen
/// stays chosen for the next opening.
class ExportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(AppCore& core, QWidget* parent = nullptr);

    ExportTab* collectionTab() const { return m_collection; }
    ExportTab* environmentTab() const { return m_environment; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool exportCollection(const std::optional<std::string>& id, const QString& format);
    bool exportEnvironment(const std::optional<std::string>& id, const QString& format);
    void notify(NoticeKind kind, const QString& message);

    AppCore& m_core;
    ExportTab* m_collection;
    ExportTab* m_environment;
};

} // namespace brindlet
