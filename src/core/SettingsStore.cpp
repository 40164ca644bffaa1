#include "core/SettingsStore.h"

#include "core/Failure.h"

#include <QSettings>

namespace tess {

namespace {
const QString kSection = QStringLiteral("Tessaline");

QString fullKey(const QString& key) {
    return kSection + QLatin1Char('/') + key;
}
} // namespace

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Varnholt"))) {}

QSettingsStore::QSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::read(const QString& key, const QString& defaultValue) {
    settings_->sync(); // pick up what another running copy wrote
    const QVariant value = settings_->value(fullKey(key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void QSettingsStore::write(const QString& key, const QString& value) {
    settings_->setValue(fullKey(key), value);
    settings_->sync();
    if (settings_->status() == QSettings::AccessError)
        throw Failure(
            QStringLiteral("The settings could not be written to %1.").arg(settings_->fileName()));
}

} // namespace tess
