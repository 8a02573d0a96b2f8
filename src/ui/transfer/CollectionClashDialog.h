#pragma once

#include <QDialog>

namespace brindlet {

/// "Collection Already Exists": asks whether an imported collection replaces the one of the same
/// name, is added beside it under a numbered name, or is dropped. Closing counts as "Cancel".
class CollectionClashDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Replace, Copy, Cancel };

    CollectionClashDialog(const QString& existingName, QWidget* parent = nullptr);

    Answer answer() const { return m_answer; }

Q_SIGNALS:
    void answered(brindlet::CollectionClashDialog::Answer answer);

protected:
    void done(int result) override;

private:
    Answer m_answer = Answer::Cancel;
};

} // namespace brindlet
