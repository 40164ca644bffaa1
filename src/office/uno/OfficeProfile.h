#pragma once

#include "office/uno/OfficeOwner.h"

#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace tess::uno {

// The private user profile of one office: a folder of its own in the
// temporary folder, named after the program that owns it, which holds the
// office's settings and, in its "tmp" folder, the office's own temporary
// files. The folder goes, with everything in it, when this object goes.
class OfficeProfile {
public:
    OfficeProfile();
    OfficeProfile(const OfficeProfile&) = delete;
    OfficeProfile& operator=(const OfficeProfile&) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString errorString() const { return folder_.errorString(); }
    QString path() const { return folder_.path(); }
    // The URL the office is given as its user installation.
    QString url() const;
    // The folder the office keeps its temporary files in.
    QString temporaryFolder() const;

    // Writes the settings the office starts with, once, and makes the
    // temporary folder; throws tess::Failure when it cannot.
    void prepare();

    // The owner a folder name of the temporary folder tells, when it is the
    // name of a profile of this kind.
    static std::optional<OfficeOwner> ownerOfFolder(const QString& folderName);

private:
    QTemporaryDir folder_;
};

} // namespace tess::uno
