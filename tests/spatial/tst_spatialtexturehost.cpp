/*
 * Checks the parts of the texture host that work without a graphics device: the support answers,
 * the layer list, the statistics and its behaviour as an overlay. Where no device is available,
 * the host must accept its whole drawing interface quietly, without becoming ready or emitting a
 * signal. Layer data goes in through the public setters and is read back from the private object,
 * since nothing is drawn that could be compared. The last test lays the host over ordinary buttons
 * and checks that clicks and keyboard focus pass it by.
 */
#include "TestRunner.h"

#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialTextureHost.h"
#include "spatial/SpatialTextureHost_p.h"
#include "windowing/Window.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using velora::spatial::SpatialRuntime;
using velora::spatial::SpatialTextureHost;
using velora::spatial::SpatialTextureHostPrivate;

class SpatialTextureHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The variable belongs to the process, so it is removed after each row; otherwise the backend
    // of one row would still be set in the next test.
    void cleanup() { qunsetenv("VELORA_QT_SPATIAL_BACKEND"); }

    void neverSupported_data()
    {
        QTest::addColumn<QByteArray>("backend");
        // A null array stands for leaving the variable alone, which isNull() tells apart below.
        // The other rows name the same backend in different spellings, and none of them may change
        // the answer.
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("rhi") << QByteArray("rhi");
        QTest::newRow("RHI") << QByteArray("RHI");
        QTest::newRow("Rhi") << QByteArray("Rhi");
    }

    void neverSupported()
    {
        QFETCH(QByteArray, backend);
        if (!backend.isNull())
            qputenv("VELORA_QT_SPATIAL_BACKEND", backend);
        QVERIFY(!SpatialTextureHost::isSupported());
        QVERIFY(!SpatialTextureHost::isPreferred());
        QCOMPARE(SpatialTextureHost::preflightFailure(),
            QStringLiteral("A hardware graphics device is unavailable."));

        SpatialTextureHost host;
        // The spies are connected before the host is shown, so a signal sent during show would be
        // counted too.
        QSignalSpy initialized(&host, &SpatialTextureHost::initialized);
        QSignalSpy failed(&host, &SpatialTextureHost::renderingFailed);
        QSignalSpy cacheUnavailable(&host, &SpatialTextureHost::cacheUnavailable);
        host.resize(120, 80);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.setLayerCount(2);
        host.synchronizeFrame();
        host.requestFrame();
        host.clearFrameCaches();
        QVERIFY(!host.isReady());
        QCOMPARE(host.rendererName(), QString());
        QVERIFY(host.grabFramebuffer().isNull());
        // Counts cannot be negative, so a sum of 0 means that none of the three signals was
        // emitted. A host without a device thus reports no failure either; callers learn of it
        // from preflightFailure().
        QCOMPARE(initialized.count() + failed.count() + cacheUnavailable.count(), 0);
    }

    void prepareWindowFollowsRuntime_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("null") << QStringLiteral("null");
        QTest::newRow("hidden") << QStringLiteral("hidden");
        QTest::newRow("visible") << QStringLiteral("visible");
    }

    void prepareWindowFollowsRuntime()
    {
        QFETCH(QString, window);
        velora::windowing::Window top;
        // The null row passes no window at all, which must be refused like the others and not
        // crash.
        velora::windowing::Window *target = window == QLatin1String("null") ? nullptr : &top;
        if (window == QLatin1String("visible")) {
            top.show();
            QVERIFY(QTest::qWaitForWindowExposed(&top));
        }
        // This platform is not probed: both refuse alike (the xcb test shows a prepared window).
        QCOMPARE(SpatialTextureHost::prepareWindow(target), SpatialRuntime::prepareWindow(target));
        // Equality alone would also hold if both calls succeeded, so the refusal is checked
        // separately.
        QVERIFY(!SpatialTextureHost::prepareWindow(target));
    }

    void layerCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("some") << 5 << 5;
        QTest::newRow("the most") << 64 << 64;
        // Counts are clamped to the range 0 to 64 rather than rejected: 100 becomes 64 and -3
        // becomes 0.
        QTest::newRow("above the most") << 100 << 64;
        QTest::newRow("negative") << -3 << 0;
    }

    void layerCount()
    {
        QFETCH(int, count);
        QFETCH(int, expected);
        SpatialTextureHost host;
        // Starting from 8 makes the rows cover both directions: 5 and 0 shrink the list, 64 lets
        // it grow. A count that was ignored would leave 8 and fail.
        host.setLayerCount(8);
        host.setLayerCount(count);
        QCOMPARE(SpatialTextureHostPrivate::get(&host)->layers.size(), expected);
    }

    void layersKeepTheirData()
    {
        SpatialTextureHost host;
        host.setLayerCount(4);
        for (int i = 0; i < 4; ++i) {
            // Source, transform and revision depend on the index, so mixed-up layers would show:
            // layer 1 gets x = 1, a shift of 1 and revision 101.
            host.setLayer(i, QRectF(i, 0, 10, 10), QTransform::fromTranslate(i, 0), quint64(i) + 100, 2.5,
                Qt::blue, Qt::white, 0.5, 0.25);
        }
        // Shrinking to 2 discards layers 2 and 3. Growing to 3 must keep layers 0 and 1 as they
        // were and add a fresh layer 2, without bringing back its old revision of 102.
        host.setLayerCount(2);
        host.setLayerCount(3);
        const auto &layers = SpatialTextureHostPrivate::get(&host)->layers;
        QCOMPARE(layers.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(layers[i].source, QRectF(i, 0, 10, 10));
            QCOMPARE(layers[i].transform, QTransform::fromTranslate(i, 0));
            QCOMPARE(layers[i].revision, quint64(i) + 100);
            QCOMPARE(layers[i].radius, 2.5);
            QCOMPARE(layers[i].material, QColor(Qt::blue));
            QCOMPARE(layers[i].reflection, QColor(Qt::white));
            QCOMPARE(layers[i].progress, 0.5);
            QCOMPARE(layers[i].shadowOpacity, 0.25);
        }
        // A layer that grew back starts over as a default one.
        QCOMPARE(layers[2].source, QRectF());
        QVERIFY(layers[2].transform.isIdentity());
        QCOMPARE(layers[2].revision, quint64(0));
        QVERIFY(!layers[2].material.isValid());
        QVERIFY(!layers[2].reflection.isValid());

        // The defaults of setLayer are transparent, not invalid.
        host.setLayer(2, QRectF(0, 0, 1, 1), QTransform(), 7);
        QCOMPARE(SpatialTextureHostPrivate::get(&host)->layers[2].material, QColor(Qt::transparent));
    }

    void setLayerOutsideIsIgnored()
    {
        SpatialTextureHost host;
        host.setLayerCount(64);
        // With 64 layers the valid indexes are 0 to 63, so 64 and -1 are the nearest ones outside.
        // Had either call written to a layer, its revision of 9 would turn up in the loop below.
        host.setLayer(64, QRectF(1, 1, 1, 1), QTransform(), 9);
        host.setLayer(-1, QRectF(1, 1, 1, 1), QTransform(), 9);
        const auto &layers = SpatialTextureHostPrivate::get(&host)->layers;
        QCOMPARE(layers.size(), 64);
        for (const auto &layer : layers)
            QCOMPARE(layer.revision, quint64(0));
        host.setSceneClip(QRectF(1, 2, 3, 4));
        QCOMPARE(SpatialTextureHostPrivate::get(&host)->sceneClip, QRectF(1, 2, 3, 4));
    }

    void statistics()
    {
        SpatialTextureHost host;
        host.setLayerCount(3);
        const QMap<QString, QVariant> statistics = host.statistics();
        // QMap returns its keys in ascending order, so this list has to be alphabetical. A key
        // added to the statistics must be inserted here at its sorted place.
        const QStringList keys { "backend", "cacheBudgetBytes", "cacheDpr", "cacheEstimatedBytes", "captures",
            "maxCacheDimension", "paints", "renderer", "uploads" };
        QCOMPARE(statistics.keys(), keys);
        // 192 MiB: 192 * 1024 * 1024 = 201326592. The budget is reported even though nothing has
        // been cached.
        QCOMPARE(statistics.value("cacheBudgetBytes"), QVariant(qint64(201326592)));
        QCOMPARE(statistics.value("backend"), QVariant(QString()));
        QCOMPARE(statistics.value("renderer"), QVariant(QString()));
        for (const char *counter : { "paints", "captures", "uploads", "cacheEstimatedBytes" })
            QCOMPARE(statistics.value(counter), QVariant(qint64(0)));
        QCOMPARE(statistics.value("cacheDpr"), QVariant(0.0));
        QCOMPARE(statistics.value("maxCacheDimension"), QVariant(0));
    }

    void passesInputThrough()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QPushButton(QStringLiteral("First"));
        auto *below = new QPushButton(QStringLiteral("Below"));
        layout->addWidget(first);
        layout->addWidget(below);
        window.resize(200, 120);
        auto *host = new SpatialTextureHost(&window);
        window.show();
        window.activateWindow();
        // Keyboard focus only takes effect in an active window, so the Tab checks below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The host is not in the layout, so it is sized by hand once the window has its final
        // size. Raised above both buttons, it covers them completely, and without that the checks
        // below would say nothing.
        host->setGeometry(window.rect());
        host->raise();

        // The click reaches the button underneath.
        QCOMPARE(window.childAt(below->geometry().center()), below);
        // Tab goes from button to button and never stops on the host.
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), below);
        // From the last button Tab wraps round to the first. If the host took part in the focus
        // chain, it would come up in one of these two steps.
        QTest::keyClick(below, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(host->focusPolicy(), Qt::NoFocus);
        QVERIFY(host->testAttribute(Qt::WA_NoSystemBackground));
    }
};

ZUZEZUZA_TEST(SpatialTextureHostTest);
#include "tst_spatialtexturehost.moc"
