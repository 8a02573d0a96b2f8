#pragma once

#include <QDialog>

class QTabWidget;
class QTimer;

namespace brindlet {

class AppCore;
class CollectionImportTab;
class EnvironmentImportTab;
struct Collection;

/// "Import": a collection from a file or a URL, an environment from a file, or a whole workspace
/// folder. It cannot be closed while a collection import runs; closing forgets every field.
class ImportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(AppCore& core, QWidget* parent = nullptr);

    CollectionImportTab* collectionTab() const { return m_collection; }
    EnvironmentImportTab* environmentTab() const { return m_environment; }
    QTabWidget* tabs() const { return m_tabs; }

Q_SIGNALS:
    /// Each collection the dialog added, as stored.
    void collectionImported(const brindlet::Collection& collection);

public Q_SLOTS:
    void reject() override;

private:
    bool busy() const;
    void closeAfterSuccess();

    CollectionImportTab* m_collection;
    EnvironmentImportTab* m_environment;
    QTabWidget* m_tabs;
    QTimer* m_closeTimer;
};

} // namespace brindlet
