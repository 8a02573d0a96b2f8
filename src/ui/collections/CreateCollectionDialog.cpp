/*
 * Shows a form prefilled with a default name and description and turns a confirmed form into an
 * `AddCollection` dispatch. `submit` checks the name against the store as it stands at that
 * moment, not as it was when the dialog opened. A refused name is reported through the notifier
 * and leaves the dialog open, so the input isn't lost. `m_core` is a reference, so the core must
 * outlive the dialog.
 */
#include "ui/collections/CreateCollectionDialog.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/state/TextCase.h"
#include "ui/AppCore.h"
#include "ui/collections/CollectionMessages.h"
#include "ui/collections/DialogParts.h"
#include "ui/editor/FormParts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

CreateCollectionDialog::CreateCollectionDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_name(new QLineEdit(tr("My Collection")))
    , m_description(dialog::multiLine(
          QStringLiteral("collectionDescriptionField"), tr("Enter collection description"), 4))
{
    setObjectName(QStringLiteral("createCollectionDialog"));
    setWindowTitle(tr("Create New Collection"));
    setFixedWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    m_name->setObjectName(QStringLiteral("collectionNameField"));
    m_name->setPlaceholderText(tr("Enter collection name"));
    layout->addWidget(dialog::labelled(tr("Name"), m_name));
    m_description->setPlainText(tr("A collection of API requests"));
    layout->addWidget(dialog::labelled(tr("Description (optional)"), m_description));
    layout->addWidget(form::box(QStringLiteral("info"), QString(),
        tr("Tip: You can organize requests into collections to keep your workspace tidy"),
        QStringLiteral("createCollectionTip")));

    QPushButton* ok = nullptr;
    layout->addLayout(
        dialog::buttons(this, tr("Create Collection"), QStringLiteral("createCollectionOkButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &CreateCollectionDialog::submit);
    connect(m_name, &QLineEdit::returnPressed, this, &CreateCollectionDialog::submit);
    // Selected text lets the user type straight over the default name.
    m_name->selectAll();
    m_name->setFocus();
}

// With "My Collection" in the store, an input of "  my collection " is trimmed and then refused as
// a duplicate, because the comparison ignores case. A blank name stops earlier with a warning. The
// description goes to the store exactly as typed, so an emptied field arrives as an empty string.
void CreateCollectionDialog::submit()
{
    const QString name = m_name->text().trimmed();
    Notifier& notifier = m_core.notifier();
    if (name.isEmpty()) {
        notifier.notify(Notice(NoticeKind::Warning, tr("Please enter a collection name").toStdString()));
        return;
    }
    // The trimmed name is both what gets compared and what gets stored, so surrounding spaces
    // cannot produce a second collection of the same name.
    const std::string wanted = name.toStdString();
    for (const Collection& collection : m_core.store().state().collection.collections) {
        if (equalsIgnoreCase(collection.name, wanted)) {
            notifier.notify(Notice(NoticeKind::Error, messages::collectionExists(name)));
            return;
        }
    }
    m_core.store().dispatch(
        ops::collection::AddCollection { wanted, m_description->toPlainText().toStdString() });
    notifier.notify(Notice(NoticeKind::Success, messages::collectionCreated(name)));
    accept();
}

} // namespace brindlet
