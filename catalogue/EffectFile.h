/*
 * Describes one downloadable variant of an effect and answers size and index questions about it
 * per model. The catalogue reader fills it once through the setters; later code asks sourceFile()
 * for the module to write and the per-model methods for its cost. Names and picture URLs that can
 * change while shown have signals, whereas the other setters are silent. The sizes inherited from
 * BaseFile describe the full module alone, while pageSize() is overridden to include the
 * companions, so callers must choose deliberately between the two.
 */
#pragma once

#include "catalogue/ShrinkedFile.h"
#include "catalogue/SupportedDevice.h"
#include "device/BaseFile.h"
#include "device/DeviceManager.h"

#include <QHash>
#include <QString>
#include <QVector>

// One file variant of an effect: the module file (the BaseFile fields) with its effect index,
// version, type code, pictures, ZIC and ZIR companions, optional smaller variant, the dependency
// files it needs on the pedal and, per model, how that model uses it.
class EffectFile : public BaseFile
{
    Q_OBJECT

public:
    // Indexes and sizes start at 0 and texts empty, so a companion that is never filled in adds
    // nothing to the page sums.
    explicit EffectFile(QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &typeInDevice() const { return m_typeInDevice; }
    // The number and its hexadecimal text are stored separately: setting one does not update the
    // other.
    quint32 effectIndex() const { return m_effectIndex; }
    const QString &effectIndexHex() const { return m_effectIndexHex; }
    quint32 alternativeEffectIndex() const { return m_alternativeEffectIndex; }
    const QString &alternativeEffectIndexHex() const { return m_alternativeEffectIndexHex; }
    const QString &iconFile() const { return m_iconFile; }
    const QString &iconFileUrl() const { return m_iconFileUrl; }
    const QString &iconFromElfUrl() const { return m_iconFromElfUrl; }
    const QString &iconFromHeaderUrl() const { return m_iconFromHeaderUrl; }
    const QString &version() const { return m_version; }
    // True only after setShrinkedFile(). The catalogue reader calls that just for a variant with
    // fewer pages than the full module.
    bool hasShrinkedFile() const { return m_hasShrinkedFile; }
    const QString &singleZicFile() const { return m_singleZicFile; }
    const QString &singleZicIconFile() const { return m_singleZicIconFile; }
    const QString &singleIconZicFileUrl() const { return m_singleIconZicFileUrl; }
    int singleZicFileByteSize() const { return m_singleZicFileByteSize; }
    int singleZicFilePageSize() const { return m_singleZicFilePageSize; }
    const QString &dualZicFile() const { return m_dualZicFile; }
    const QString &dualZicIconFile() const { return m_dualZicIconFile; }
    const QString &dualIconZicFileUrl() const { return m_dualIconZicFileUrl; }
    int dualZicFileByteSize() const { return m_dualZicFileByteSize; }
    int dualZicFilePageSize() const { return m_dualZicFilePageSize; }
    bool needZir() const { return m_needZir; }
    const QString &zirFile() const { return m_zirFile; }
    int zirFileByteSize() const { return m_zirFileByteSize; }
    int zirFilePageSize() const { return m_zirFilePageSize; }
    const QVector<QString> &dependencies() const { return m_dependencies; }
    // Keyed by the DeviceManager::DeviceNumber value cast to uint. A model without an entry is not
    // listed as supported.
    const QHash<uint, SupportedDevice> &supportedDevices() const { return m_supportedDevices; }
    const QString &specialDescriptionEng() const { return m_specialDescriptionEng; }
    const QString &specialDescriptionRus() const { return m_specialDescriptionRus; }

    void setName(const QString &name);
    void setTypeInDevice(const QString &typeInDevice) { m_typeInDevice = typeInDevice; }
    void setEffectIndex(quint32 index) { m_effectIndex = index; }
    void setEffectIndexHex(const QString &hex) { m_effectIndexHex = hex; }
    // Used by effectIndexForDevice() only for models whose entry has useAlternativeIndex set.
    void setAlternativeEffectIndex(quint32 index) { m_alternativeEffectIndex = index; }
    void setAlternativeEffectIndexHex(const QString &hex) { m_alternativeEffectIndexHex = hex; }
    void setIconFile(const QString &path) { m_iconFile = path; }
    void setIconFileUrl(const QString &url);
    void setIconFromElfUrl(const QString &url);
    void setIconFromHeaderUrl(const QString &url);
    void setVersion(const QString &version) { m_version = version; }
    void setShrinkedFile(const ShrinkedFile &file);
    void setSingleZicFile(const QString &path) { m_singleZicFile = path; }
    void setSingleZicIconFile(const QString &path) { m_singleZicIconFile = path; }
    void setSingleIconZicFileUrl(const QString &url);
    void setSingleZicFileByteSize(int byteSize) { m_singleZicFileByteSize = byteSize; }
    // The page count is taken as given, not derived from the byte size, so both must be set
    // consistently.
    void setSingleZicFilePageSize(int pageSize) { m_singleZicFilePageSize = pageSize; }
    void setDualZicFile(const QString &path) { m_dualZicFile = path; }
    void setDualZicIconFile(const QString &path) { m_dualZicIconFile = path; }
    void setDualIconZicFileUrl(const QString &url);
    void setDualZicFileByteSize(int byteSize) { m_dualZicFileByteSize = byteSize; }
    void setDualZicFilePageSize(int pageSize) { m_dualZicFilePageSize = pageSize; }
    // Must be true for the ZIR pages and file to count; setting a ZIR path or size alone changes
    // nothing in pageSizeForDevice() or filesCount().
    void setNeedZir(bool needZir) { m_needZir = needZir; }
    void setZirFile(const QString &path) { m_zirFile = path; }
    void setZirFileByteSize(int byteSize) { m_zirFileByteSize = byteSize; }
    void setZirFilePageSize(int pageSize) { m_zirFilePageSize = pageSize; }
    // Appends without looking for duplicates. The name is the one on the pedal, which is also the
    // key under which the dependency records are added to the list model.
    void addDependency(const QString &inDeviceFileName) { m_dependencies.append(inDeviceFileName); }
    void setSupportedDevice(DeviceManager::DeviceNumber device, quint8 priority, bool useAlternativeIndex,
                            const QString &typeInDeviceOverride);
    void setSpecialDescriptionEng(const QString &description) { m_specialDescriptionEng = description; }
    void setSpecialDescriptionRus(const QString &description) { m_specialDescriptionRus = description; }

    // The file written to the pedal: the smaller variant when wanted and present, else the full one.
    ShrinkedFile sourceFile(bool useShrinked) const;
    // Pages of the written module file with its ZIC and ZIR companions on that model.
    int pageSizeForDevice(DeviceManager::DeviceNumber device) const;
    // pageSizeForDevice of the selected model; the module file alone is BaseFile::pageSize().
    int pageSize() const override;
    // Counts the module file, one ZIC when the model's record reports ZIC support, and one ZIR
    // when needed, so the result lies between 1 and 3.
    int filesCount(DeviceManager::DeviceNumber device) const;
    // Falls back to effectIndex() for models without an entry, so the result alone does not tell
    // whether the model is supported.
    quint32 effectIndexForDevice(DeviceManager::DeviceNumber device) const;

signals:
    void nameChanged();
    void iconFileUrlChanged();
    void iconFromElfUrlChanged();
    void iconFromHeaderUrlChanged();
    void singleIconZicFileUrlChanged();
    void dualIconZicFileUrlChanged();

private:
    QString m_name;
    QString m_typeInDevice;
    quint32 m_effectIndex = 0;
    QString m_effectIndexHex;
    quint32 m_alternativeEffectIndex = 0;
    QString m_alternativeEffectIndexHex;
    QString m_iconFile;
    QString m_iconFileUrl;
    QString m_iconFromElfUrl;
    QString m_iconFromHeaderUrl;
    QString m_version;
    // Meaningful only while m_hasShrinkedFile is true.
    ShrinkedFile m_shrinkedFile;
    bool m_hasShrinkedFile = false;
    QString m_singleZicFile;
    QString m_singleZicIconFile;
    QString m_singleIconZicFileUrl;
    int m_singleZicFileByteSize = 0;
    // Added to the total only on models with single-icon support; the dual counterpart is added
    // only on models with dual-icon support, so the two never add up.
    int m_singleZicFilePageSize = 0;
    QString m_dualZicFile;
    QString m_dualZicIconFile;
    QString m_dualIconZicFileUrl;
    int m_dualZicFileByteSize = 0;
    int m_dualZicFilePageSize = 0;
    // The catalogue reader leaves the three ZIR fields below at their defaults when this is false.
    bool m_needZir = false;
    QString m_zirFile;
    int m_zirFileByteSize = 0;
    int m_zirFilePageSize = 0;
    QVector<QString> m_dependencies;
    // At most one entry per model, as a hash keeps one value for a key.
    QHash<uint, SupportedDevice> m_supportedDevices;
    QString m_specialDescriptionEng;
    QString m_specialDescriptionRus;
};
