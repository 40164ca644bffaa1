#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace tess {

// Per-user string values under the application "Varnholt", section
// "Tessaline". Reads and writes act on the store at once; there is no cache.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or defaultValue when the key is absent. A stored
    // empty text is returned as the empty text.
    virtual QString read(const QString& key, const QString& defaultValue) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
};

// The store on top of QSettings: by default the user's own store (Varnholt.conf in the
// configuration folder here, the registry on Windows), or any ini file given
// (tests use a temporary one).
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();                                // the user's own store
    explicit QSettingsStore(const QString& iniFile); // a store in that file
    ~QSettingsStore() override;

    QString read(const QString& key, const QString& defaultValue) override;
    void write(const QString& key, const QString& value) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace tess
