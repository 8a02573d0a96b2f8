#pragma once

#include "ui/transfer/FileImportTab.h"

namespace brindlet {

/// The "Environment" tab of the "Import" dialog: an environment file, added under a free name.
class EnvironmentImportTab final : public FileImportTab {
    Q_OBJECT
public:
    explicit EnvironmentImportTab(AppCore& core, QWidget* parent = nullptr);

    void importFile(const QString& path) override;
};

} // namespace brindlet
