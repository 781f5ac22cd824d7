/*
 * Tests ParticleLayer, which renders a ParticleBackdrop into an OpenGL texture while it holds a
 * claim on that backdrop. The tests follow one cycle: render() claims the backdrop, allocates
 * buffers and announces activeChanged(true); a failure or a change of the backdrop frees them,
 * gives the claim back and announces false once. Byte estimates, reuse of buffers and slots that
 * delete objects in the middle are covered as well. A context must be current for rendering, so
 * init() makes the shared one current again before each test, and cleanup() clears the sample
 * count cached on it.
 */
#include "TestRunner.h"
#include "XvfbOpenGL.h"

#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"
#include "layout/ParticleBackdrop_p.h"
#include "spatial/ParticleLayer.h"
#include "spatial/ParticleLayer_p.h"

#include <QtGui/QOpenGLFunctions>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

using velora::layout::ParticleBackdrop;
using velora::layout::ParticleBackdropPrivate;
using velora::layout::ParticleBackdropRenderAccess;
using velora::spatial::ParticleLayer;
namespace detail = velora::spatial::detail;

namespace {

// A shown window holding a GPU-enabled backdrop that does not animate on its own, so that only the
// test moves its revision on.
struct Scene
{
    // The backdrop is 200x100 logical pixels, from which the expected texture sizes follow, such
    // as 300x150 at ratio 1.5. The window is its parent and deletes it; the QPointer turns null
    // when a test deletes it earlier.
    Scene()
    {
        window.resize(240, 160);
        backdrop = new ParticleBackdrop(&window);
        backdrop->setGeometry(0, 0, 200, 100);
        backdrop->setBackgroundMode(ParticleBackdrop::Solid);
        backdrop->setSpeed(0);
        backdrop->setGpuAccelerationEnabled(true);
        window.show();
    }

    // Looks for any owner, not just the layer under test, and is false once the backdrop is
    // deleted.
    bool claimedByAnyone() const { return backdrop && ParticleBackdropPrivate::get(backdrop)->isClaimed(); }

    QWidget window;
    QPointer<ParticleBackdrop> backdrop;
};

// The caller's own drawing state, which every render() must give back.
struct CallerTarget
{
    // Needs a current context. The viewport is deliberately unlike the framebuffer's own 0, 0, 64,
    // 64, so a render that merely set a full viewport on return would be noticed.
    CallerTarget()
        : fbo(64, 64)
    {
        fbo.bind();
        gl()->glViewport(1, 2, 33, 44);
    }

    static QOpenGLFunctions *gl() { return QOpenGLContext::currentContext()->functions(); }

    void verifyRestored() const
    {
        GLint binding = 0;
        std::array<GLint, 4> viewport {};
        gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
        gl()->glGetIntegerv(GL_VIEWPORT, viewport.data());
        QCOMPARE(GLuint(binding), fbo.handle());
        QCOMPARE(viewport, (std::array<GLint, 4> { 1, 2, 33, 44 }));
    }

    QOpenGLFramebufferObject fbo;
};

// The complete released state. The layer's backdrop may be null here, as with the orphan layer and
// after a deletion; it must then count as not claimed.
void verifyReleased(const ParticleLayer &layer)
{
    QVERIFY(!layer.isActive());
    QCOMPARE(layer.textureId(), GLuint(0));
    QVERIFY(!layer.textureSize().isValid());
    QCOMPARE(layer.allocatedBytes(), quint64(0));
    QVERIFY(!ParticleBackdropRenderAccess::isClaimedBy(layer.backdrop(), &layer));
}

// The colour at the centre of a texture, read through a framebuffer of its own.
QColor textureCentre(GLuint texture, QSize size)
{
    // A texture is read by attaching it to a framebuffer. The previous binding is put back, so a
    // later verifyRestored() still judges the layer and not this helper; deleting the framebuffer
    // leaves the texture alone.
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::array<uchar, 4> rgba {};
    gl->glReadPixels(size.width() / 2, size.height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl->glDeleteFramebuffers(1, &fbo);
    return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

} // namespace

// The layer on the suite's Xvfb, with Mesa's llvmpipe and its multisampled framebuffers.
class ParticleLayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_app.start())
            QSKIP("needs the Xvfb fixture");
        m_gl = std::make_unique<zuzezuza::test::OffscreenOpenGL>();
        if (!m_gl->makeCurrent())
            QSKIP("this display offers no OpenGL context");
    }

    // Tests drop the context or make another one current, so the previous test's state cannot be
    // relied on.
    void init() { QVERIFY(m_gl->makeCurrent()); }

    // Tests overwrite the cached sample count with 1. Removing the property makes the next test
    // probe again.
    void cleanup() { m_gl->context.setProperty(detail::kPaintSamplesProperty, QVariant()); }

    // Context and surface are destroyed while the application still exists.
    void cleanupTestCase()
    {
        m_gl.reset();
        m_app.stop();
    }

    // The accepted rows fit width * height * (12 * samples + 4) in device pixels: 800x600 at 1.5
    // is 1200 * 900 = 1080000 pixels, times 52 for 4 samples, 56160000 bytes. Zero stands for a
    // size, ratio or sample count that cannot be used.
    void bytesArithmetic_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("samples");
        QTest::addColumn<quint64>("bytes");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("800x600 at 1.5, 4 samples")
            << QSize(800, 600) << 1.5 << 16384 << 4 << quint64(56160000);
        QTest::newRow("800x600 at 2") << QSize(800, 600) << 2.0 << 16384 << 4 << quint64(99840000);
        // 3 * 1.25 = 3.75 becomes 4 on both sides, and 2 samples cost 28 bytes a pixel.
        QTest::newRow("fractional sides round up")
            << QSize(3, 3) << 1.25 << 16384 << 2 << quint64(4 * 4 * 28);
        // 16384 * 4 = 65536 is exactly the limit and still allowed. The first factor is a quint64
        // so that the expected product is not computed in int, where it would overflow.
        QTest::newRow("beyond 32 bits")
            << QSize(16384, 16384) << 4.0 << 65536 << 16 << quint64(65536) * 65536 * 196;
        QTest::newRow("ratio 4 is allowed") << QSize(10, 10) << 4.0 << 16384 << 4 << quint64(40 * 40 * 52);
        QTest::newRow("ratio 4.5") << QSize(800, 600) << 4.5 << 16384 << 4 << quint64(0);
        QTest::newRow("ratio 0") << QSize(800, 600) << 0.0 << 16384 << 4 << quint64(0);
        QTest::newRow("negative ratio") << QSize(800, 600) << -1.0 << 16384 << 4 << quint64(0);
        QTest::newRow("NaN ratio") << QSize(800, 600) << nan << 16384 << 4 << quint64(0);
        QTest::newRow("infinite ratio") << QSize(800, 600) << infinity << 16384 << 4 << quint64(0);
        QTest::newRow("empty width") << QSize(0, 600) << 1.0 << 16384 << 4 << quint64(0);
        QTest::newRow("negative height") << QSize(800, -1) << 1.0 << 16384 << 4 << quint64(0);
        // The limit applies to device pixels: 3000 is below 4096, but 3000 * 1.5 = 4500 is not.
        QTest::newRow("side over the limit") << QSize(3000, 10) << 1.5 << 4096 << 4 << quint64(0);
        QTest::newRow("side at the limit") << QSize(4096, 1) << 1.0 << 4096 << 4 << quint64(4096 * 52);
        QTest::newRow("one sample") << QSize(800, 600) << 1.0 << 16384 << 1 << quint64(0);
        QTest::newRow("no samples") << QSize(800, 600) << 1.0 << 16384 << 0 << quint64(0);
    }

    void bytesArithmetic()
    {
        QFETCH(QSize, size);
        QFETCH(double, dpr);
        QFETCH(int, limit);
        QFETCH(int, samples);
        QFETCH(quint64, bytes);
        QCOMPARE(detail::particleLayerEstimatedBytes(size, dpr, limit, samples), bytes);
    }

    void estimateInThisContext()
    {
        const int samples = probedSamples();
        // The limit passed here only has to be at least 1200, the longer side in device pixels.
        // The fixed number is compared just when the driver gives 4 samples.
        QCOMPARE(ParticleLayer::estimatedBytes(QSize(800, 600), 1.5),
            detail::particleLayerEstimatedBytes(QSize(800, 600), 1.5, 16384, samples));
        if (samples == 4)
            QCOMPARE(ParticleLayer::estimatedBytes(QSize(800, 600), 1.5), quint64(56160000));
        QCOMPARE(ParticleLayer::estimatedBytes(QSize(800, 600), 4.5), quint64(0));
        QCOMPARE(ParticleLayer::estimatedBytes(QSize(100000, 10), 1.0), quint64(0));

        // Cached on the context: a context whose probe gave one sample estimates nothing.
        m_gl->context.setProperty(detail::kPaintSamplesProperty, 1);
        QCOMPARE(ParticleLayer::estimatedBytes(QSize(800, 600), 1.0), quint64(0));

        // Without a current context there is nothing to probe or to ask for limits, so the
        // estimate has to be 0.
        m_gl->context.doneCurrent();
        QCOMPARE(ParticleLayer::estimatedBytes(QSize(800, 600), 1.0), quint64(0));
    }

    void withoutContextOrBackdrop()
    {
        Scene scene;
        ParticleLayer layer(scene.backdrop);
        QSignalSpy active(&layer, &ParticleLayer::activeChanged);
        // The layer was never active, so the failed render has no change to announce.
        m_gl->context.doneCurrent();
        QVERIFY(!layer.render(1.0));
        QCOMPARE(active.count(), 0);
        verifyReleased(layer);

        QVERIFY(m_gl->makeCurrent());
        ParticleLayer orphan(nullptr);
        QVERIFY(!orphan.render(1.0));
        QCOMPARE(orphan.backdrop(), nullptr);
        verifyReleased(orphan);
    }

    // Renders three times at one size. The second call finds the same picture and must keep the
    // frame count at 1; the third follows a new simulation time and paints into the same texture.
    // activeChanged fires once in total, since the layer stays active throughout.
    void rendersIntoTexture()
    {
        Scene scene;
        ParticleLayer layer(scene.backdrop);
        QSignalSpy active(&layer, &ParticleLayer::activeChanged);
        CallerTarget caller;

        QVERIFY(layer.render(1.5));
        caller.verifyRestored();
        QVERIFY(layer.isActive());
        QCOMPARE(active.count(), 1);
        QCOMPARE(active.at(0).at(0).toBool(), true);
        QVERIFY(ParticleBackdropRenderAccess::isClaimedBy(scene.backdrop, &layer));
        QVERIFY(layer.textureId() != 0);
        QCOMPARE(layer.textureSize(), QSize(300, 150));
        QCOMPARE(layer.allocatedBytes(), detail::particleLayerBufferBytes(QSize(300, 150), probedSamples()));
        QCOMPARE(layer.renderedFrameCount(), quint64(1));
        // A solid backdrop covers the texture opaquely: the multisampled picture was resolved into it.
        QCOMPARE(textureCentre(layer.textureId(), layer.textureSize()).alpha(), 255);

        // No new frame without a new picture; buffers stay.
        const GLuint texture = layer.textureId();
        QVERIFY(layer.render(1.5));
        QCOMPARE(layer.renderedFrameCount(), quint64(1));
        QCOMPARE(layer.textureId(), texture);
        caller.verifyRestored();

        // With speed 0 the picture does not move by itself, so the time is set by hand to make the
        // next render paint.
        velora::layout::detail::setParticleBackdropSimulationTime(scene.backdrop, 3.0);
        QVERIFY(layer.render(1.5));
        QCOMPARE(layer.renderedFrameCount(), quint64(2));
        QCOMPARE(layer.textureId(), texture);
        QCOMPARE(active.count(), 1);
        caller.verifyRestored();
    }

    void failingRenderEndsReleased_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("over the given budget") << QStringLiteral("budget");
        QTest::newRow("800x600 at 2 over the default budget") << QStringLiteral("large");
        QTest::newRow("ratio 4.5") << QStringLiteral("ratio");
        QTest::newRow("GPU acceleration off") << QStringLiteral("gpu");
        QTest::newRow("backdrop hidden") << QStringLiteral("hidden");
        QTest::newRow("claimed by another owner") << QStringLiteral("foreign");
        QTest::newRow("no multisampling") << QStringLiteral("samples");
        QTest::newRow("no current context") << QStringLiteral("context");
    }

    // Each row starts from an active layer and breaks one condition. The change itself may already
    // release the layer, or the following render() does; in both cases exactly one
    // activeChanged(false) may be seen, and the frame count must not move.
    void failingRenderEndsReleased()
    {
        QFETCH(QString, failure);
        Scene scene;
        ParticleLayer layer(scene.backdrop);
        CallerTarget caller;
        QVERIFY(layer.render(1.0));
        const quint64 frames = layer.renderedFrameCount();
        QSignalSpy active(&layer, &ParticleLayer::activeChanged);

        QObject foreignOwner;
        double dpr = 1.0;
        quint64 budget = 67108864;
        if (failure == QLatin1String("budget")) {
            // One byte less than the buffers already in use, so the budget also binds when nothing
            // would have to be allocated.
            budget = layer.allocatedBytes() - 1;
        } else if (failure == QLatin1String("large")) {
            // With 4 samples, 1600 * 1200 * 52 = 99840000 bytes exceed the budget of 67108864. At
            // ratio 1.5 the same backdrop would fit with 56160000.
            scene.window.resize(820, 620);
            scene.backdrop->resize(800, 600);
            dpr = 2.0;
        } else if (failure == QLatin1String("ratio")) {
            dpr = 4.5;
        } else if (failure == QLatin1String("gpu")) {
            QSignalSpy gpu(scene.backdrop.data(), &ParticleBackdrop::gpuAccelerationEnabledChanged);
            scene.backdrop->setGpuAccelerationEnabled(false);
            QCOMPARE(gpu.count(), 1);
        } else if (failure == QLatin1String("hidden")) {
            scene.backdrop->hide();
        } else if (failure == QLatin1String("foreign")) {
            // The release gives up the layer's claim and sends the one signal counted below. The
            // render that then meets the foreign owner must add none and must leave that owner's
            // claim in place.
            layer.release();
            QVERIFY(ParticleBackdropRenderAccess::claim(scene.backdrop, &foreignOwner, [] {}));
        } else if (failure == QLatin1String("samples")) {
            m_gl->context.setProperty(detail::kPaintSamplesProperty, 1);
        } else if (failure == QLatin1String("context")) {
            m_gl->context.doneCurrent();
        }

        QVERIFY(!layer.render(dpr, budget));
        verifyReleased(layer);
        QCOMPARE(active.count(), 1);
        QCOMPARE(active.at(0).at(0).toBool(), false);
        QCOMPARE(layer.renderedFrameCount(), frames);
        if (failure == QLatin1String("foreign")) {
            QVERIFY(ParticleBackdropRenderAccess::isClaimedBy(scene.backdrop, &foreignOwner));
        } else {
            QVERIFY(!scene.claimedByAnyone()); // the backdrop paints itself again
        }
        // Reading the binding and viewport back needs a current context, which that row has given
        // up.
        if (failure != QLatin1String("context"))
            caller.verifyRestored();
    }

    void releasedByBackdropChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("hidden") << QStringLiteral("hide");
        QTest::newRow("window hidden") << QStringLiteral("hideWindow");
        QTest::newRow("reparented") << QStringLiteral("reparent");
        QTest::newRow("GPU acceleration off") << QStringLiteral("gpu");
        QTest::newRow("deleted") << QStringLiteral("delete");
        QTest::newRow("context destroyed") << QStringLiteral("context");
        QTest::newRow("released") << QStringLiteral("release");
    }

    // Unlike the failing renders, no render() follows the change: the layer has to release itself
    // while the change happens. The frame count survives the release, and the layer keeps pointing
    // to its backdrop unless that was deleted.
    void releasedByBackdropChanges()
    {
        QFETCH(QString, change);
        Scene scene;
        QWidget otherParent;
        ParticleLayer layer(scene.backdrop);
        // A context of its own, so that one row can destroy it without taking the shared context
        // from the later tests. It is current during the render, so the layer's buffers belong to
        // it.
        auto own = std::make_unique<zuzezuza::test::OffscreenOpenGL>();
        QVERIFY(own->makeCurrent());
        QVERIFY(layer.render(1.0));
        QCOMPARE(layer.renderedFrameCount(), quint64(1));
        QSignalSpy active(&layer, &ParticleLayer::activeChanged);

        if (change == QLatin1String("hide"))
            scene.backdrop->hide();
        else if (change == QLatin1String("hideWindow"))
            scene.window.hide();
        else if (change == QLatin1String("reparent"))
            scene.backdrop->setParent(&otherParent);
        else if (change == QLatin1String("gpu"))
            scene.backdrop->setGpuAccelerationEnabled(false);
        else if (change == QLatin1String("delete"))
            delete scene.backdrop;
        else if (change == QLatin1String("context"))
            own.reset();
        else
            layer.release();

        QCOMPARE(active.count(), 1);
        QCOMPARE(active.at(0).at(0).toBool(), false);
        verifyReleased(layer);
        QCOMPARE(layer.renderedFrameCount(), quint64(1));
        QVERIFY(!scene.claimedByAnyone());
        if (change == QLatin1String("delete"))
            QCOMPARE(layer.backdrop(), nullptr);
        else
            QCOMPARE(layer.backdrop(), scene.backdrop.data());
    }

    // The destructor gives the claim back but emits nothing, so no slot gets a signal from a
    // half-destroyed layer.
    void destroyingTheLayerIsSilent()
    {
        Scene scene;
        auto layer = std::make_unique<ParticleLayer>(scene.backdrop);
        QVERIFY(layer->render(1.0));
        QSignalSpy active(layer.get(), &ParticleLayer::activeChanged);
        layer.reset();
        QCOMPARE(active.count(), 0);
        QVERIFY(!scene.claimedByAnyone());
    }

    // A new backdrop size and a new ratio both change the size in device pixels: 200x100, then
    // 150x90, then 300x180 at ratio 2. Old buffers are released before new ones are made.
    void sizeChangeReallocates()
    {
        Scene scene;
        ParticleLayer layer(scene.backdrop);
        QSignalSpy active(&layer, &ParticleLayer::activeChanged);
        QVERIFY(layer.render(1.0));
        scene.backdrop->resize(150, 90);
        QVERIFY(layer.render(1.0));
        QCOMPARE(layer.textureSize(), QSize(150, 90));
        QVERIFY(layer.render(2.0));
        QCOMPARE(layer.textureSize(), QSize(300, 180));
        QCOMPARE(layer.renderedFrameCount(), quint64(3));
        QList<bool> changes;
        for (const QList<QVariant> &arguments : active)
            changes << arguments.at(0).toBool();
        // The first render gives true; each of the two reallocations adds false and then true.
        QCOMPARE(changes, (QList<bool> { true, false, true, false, true }));
    }

    void slotDeletesDuringReallocation_data()
    {
        QTest::addColumn<bool>("deleteLayer");
        QTest::newRow("layer deleted") << true;
        QTest::newRow("backdrop deleted") << false;
    }

    // A slot runs inside render() while the old buffers are being released and deletes the layer
    // or its backdrop. render() then has to return false without using what is gone, and still
    // restore the caller's framebuffer and viewport.
    void slotDeletesDuringReallocation()
    {
        QFETCH(bool, deleteLayer);
        Scene scene;
        QPointer<ParticleLayer> layer = new ParticleLayer(scene.backdrop);
        CallerTarget caller;
        QVERIFY(layer->render(1.0));
        // Connected after the first render, so the slot acts on the release. With the layer as
        // context object, the connection ends when the layer is deleted.
        connect(layer, &ParticleLayer::activeChanged, layer, [&](bool active) {
            if (active)
                return;
            if (deleteLayer)
                delete layer.data();
            else
                delete scene.backdrop.data();
        });
        scene.backdrop->resize(120, 60);
        QVERIFY(!layer->render(1.0));
        caller.verifyRestored();
        if (deleteLayer) {
            QVERIFY(!layer);
            QVERIFY(!scene.claimedByAnyone());
        } else {
            QVERIFY(!scene.backdrop);
            QCOMPARE(layer->backdrop(), nullptr);
            verifyReleased(*layer);
            // The layer has no parent, so the case in which it survives deletes it here.
            delete layer.data();
        }
    }

    // Here the deletion happens inside the backdrop's hide(), through the layer's own signal. The
    // backdrop must finish hiding and end unclaimed although the object that reacted to it no
    // longer exists.
    void slotDeletesLayerOnHide()
    {
        Scene scene;
        QPointer<ParticleLayer> layer = new ParticleLayer(scene.backdrop);
        QVERIFY(layer->render(1.0));
        connect(layer, &ParticleLayer::activeChanged, layer, [&] { delete layer.data(); });
        scene.backdrop->hide();
        QVERIFY(!layer);
        QVERIFY(scene.backdrop->isHidden());
        QVERIFY(!scene.claimedByAnyone());
    }

    // Ticks only ask for a frame; painting waits for render(). Several requests may therefore be
    // answered by one call, and the count ends at 2: the first frame and this answer. Pausing is
    // turned off so that the ticks do not depend on the window being active.
    void frameRequestedOnEachTick()
    {
        Scene scene;
        scene.backdrop->setPauseWhenInactive(false);
        ParticleLayer layer(scene.backdrop);
        QSignalSpy frames(&layer, &ParticleLayer::frameRequested);
        QVERIFY(layer.render(1.0));
        scene.backdrop->setSpeed(1);
        QTRY_VERIFY(frames.count() >= 2);
        // Each tick moved the picture on: the answer paints a new frame.
        QVERIFY(layer.render(1.0));
        QCOMPARE(layer.renderedFrameCount(), quint64(2));
    }

private:
    // The sample count the driver gave for the shared context, which must be current. The estimate
    // is called for its side effect of storing the count as a property; a missing property would
    // read as 0.
    int probedSamples()
    {
        ParticleLayer::estimatedBytes(QSize(1, 1), 1.0); // runs the probe once
        return m_gl->context.property(detail::kPaintSamplesProperty).toInt();
    }

    zuzezuza::test::XvfbApplication m_app;
    std::unique_ptr<zuzezuza::test::OffscreenOpenGL> m_gl;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(ParticleLayerTest);
#include "tst_particlelayer.moc"
