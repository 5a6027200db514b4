// Runner of the effect-list QML tests: a tiny catalogue behind the same chain of proxies and filter
// lists that the effects views bind to.
#include "support/EffectCatalogue.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/EffectProxyModel.h"
#include "catalogue/EffectProxyTableModel.h"
#include "catalogue/FilterModel.h"
#include "catalogue/FilterProxyModel.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSortFilterProxyModel>
#include <QtQuickTest>

// Four effects are loaded into m_model, filtered first by device in m_deviceProxy and then by type
// in m_typeProxy, which m_table reads. The proxies in m_typeProxies branch off m_deviceProxy
// instead, so m_typeProxy is not in their path. QML receives plain pointers to these members as
// context properties, so this object has to outlive the engine's use of them.
class EffectsSetup : public QObject
{
    Q_OBJECT

public slots:
    // Quick Test finds this slot by its name and signature and calls it before the test file
    // loads, so the context properties exist when the first bindings are evaluated.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        setCurrentModel(DeviceManager::MS_50G, false);
        struct Row
        {
            const char *name;
            const char *type;
            QStringList devices;
        };
        // The device and type choices cut the rows differently: MS-50G is listed by Comp and Both,
        // while Delay is the type of Both and Echo.
        const Row rows[] = {
            {"Comp", "Dynamics", {QStringLiteral("MS-50G")}},
            {"Both", "Delay", {QStringLiteral("MS-50G"), QStringLiteral("Other")}},
            {"Bass", "Bass Drive", {QStringLiteral("MS-60B")}},
            {"Echo", "Delay", {QStringLiteral("MS-60B")}},
        };
        quint32 index = 0x01000010;
        for (const Row &row : rows) {
            // The index rises from 0x01000010 to 0x01000013, so no two files share one. The
            // supported device is MS_50G for each file, whatever the row's own device list says.
            EffectFile *file = m_catalogue.file(QString::fromLatin1(row.name), index++,
                                                QStringLiteral("1.00"), 3, {DeviceManager::MS_50G});
            m_model.addEffect(m_catalogue.effect(QString::fromLatin1(row.type), row.devices, {file}));
        }
        m_model.setAllEffectsCount(m_model.rowCount());
        m_model.recountAll();

        for (const char *name : {"MS-50G", "MS-60B", "Other"})
            m_devices.addFilter(QString::fromLatin1(name));
        const QStringList types = {QStringLiteral("Dynamics"), QStringLiteral("Delay"),
                                   QStringLiteral("Bass Drive")};
        for (int i = 0; i < types.size(); ++i)
            m_types.addFilter(types.at(i), i);
        m_deviceProxy.setSourceModel(&m_model);
        m_deviceProxy.setFilterModel(&m_devices, EffectModel::DevicesContainRole);
        m_typeProxy.setSourceModel(&m_deviceProxy);
        m_typeProxy.setFilterModel(&m_types, EffectModel::TypeRole);
        m_table.setSourceModel(&m_typeProxy);
        m_checkedTypes.setSourceModel(&m_types);
        // These must be made before the list goes into the context below, because the QVariant
        // takes a copy of the vector as it stands then.
        for (const QString &type : types)
            m_typeProxies.append(EffectManager::createTypeProxy(&m_deviceProxy, type));

        qmlRegisterSingletonInstance("EffectManager", 1, 0, "EffectManager", EffectManager::instance());
        QQmlContext *context = engine->rootContext();
        context->setContextProperty(QStringLiteral("effectModel"), &m_model);
        context->setContextProperty(QStringLiteral("typeProxy"), &m_typeProxy);
        context->setContextProperty(QStringLiteral("tableProxy"), &m_table);
        context->setContextProperty(QStringLiteral("deviceFilters"), &m_devices);
        context->setContextProperty(QStringLiteral("typeFilters"), &m_types);
        context->setContextProperty(QStringLiteral("checkedTypes"), &m_checkedTypes);
        context->setContextProperty(QStringLiteral("typeProxies"), QVariant::fromValue(m_typeProxies));
    }

    // Quick Test calls this after the tests. The vector keeps its pointers after the deletion, so
    // nothing may read it from here on.
    void cleanupTestCase() { qDeleteAll(m_typeProxies); }

private:
    // Declared first and so destroyed last: the records it owns outlive the models and proxies
    // that refer to them.
    EffectCatalogue m_catalogue;
    EffectModel m_model{nullptr, 1};
    FilterModel m_devices;
    FilterModel m_types;
    EffectProxyModel m_deviceProxy;
    EffectProxyModel m_typeProxy;
    EffectProxyTableModel m_table;
    FilterProxyModel m_checkedTypes;
    QVector<QSortFilterProxyModel *> m_typeProxies;
};

QUICK_TEST_MAIN_WITH_SETUP(effects, EffectsSetup)

#include "EffectsSetup.moc"
