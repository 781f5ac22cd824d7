/*
 * Checks how an outside owner takes over the painting of a ParticleBackdrop through the static
 * calls of ParticleBackdropRenderAccess, here under the alias Access. A claim pairs a backdrop
 * with one owner and one callback; frames then reach the callback, and the revision number tells a
 * renderer whether its picture is out of date. The widget's own painting stops during a claim and
 * comes back when the claim is released or the owner dies. The helpers above the test class make
 * that visible, one by rendering the widget to an image and one by counting its paint events.
 */
#include "TestRunner.h"

#include "ParticleBackdropTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"
#include "layout/ParticleBackdrop_p.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using velora::layout::ParticleBackdrop;
using velora::layout::ParticleBackdropRenderAccess;
using zuzezuza::test::isFullyTransparent;
using zuzezuza::test::maxChannelDifference;
using zuzezuza::test::ParticleTestRenderer;
using Access = velora::layout::ParticleBackdropRenderAccess;

namespace {

// What the widget paints itself, without any window background.
QImage widgetPainting(ParticleBackdrop *backdrop)
{
    QImage image(backdrop->size(), QImage::Format_ARGB32_Premultiplied);
    // A transparent start lets a pixel nobody painted be told from a painted one, which
    // isFullyTransparent relies on.
    image.fill(Qt::transparent);
    backdrop->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter on the stack may
    // go before the widget it watches.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on; returning true would swallow the very painting that
        // is being counted.
        return false;
    }
    int paints = 0;
};

// A shown window with one running backdrop.
struct Shown
{
    Shown()
    {
        // The backdrop is created and configured before show(), because a child added to a window
        // that is already visible stays hidden until it is shown itself.
        window.resize(240, 160);
        backdrop = new ParticleBackdrop(&window);
        backdrop->setGeometry(0, 0, 200, 120);
        // A test window may not become the active one, and the tests below wait for frames.
        backdrop->setPauseWhenInactive(false);
        backdrop->setMaximumFrameRate(60);
        window.show();
    }

    QWidget window;
    // Owned by window through the parent link, so it goes when the struct does and needs no
    // delete.
    ParticleBackdrop *backdrop = nullptr;
};

} // namespace

class ParticleBackdropRenderAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so a mode left in the shared
    // policy by one case does not carry over to the next.
    void init() { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); }

    void nullArguments();
    void claimBelongsToOneOwner();
    void rendererRedrawsOnlyOnNewRevisions();
    void callbackMayReleaseOrDeleteItsOwner_data();
    void callbackMayReleaseOrDeleteItsOwner();
    void ownerDeathEndsTheClaim();
    void inViewport();
    void isolatedMatchesWidgetPainting_data();
    void isolatedMatchesWidgetPainting();
};

void ParticleBackdropRenderAccessTest::nullArguments()
{
    // Null arguments must give a refusal, a neutral value such as revision 0, or no effect.
    // release() and paintIsolated() return nothing, so for them the check is that the call comes
    // back.
    ParticleBackdrop backdrop;
    QObject owner;
    QVERIFY(!Access::claim(nullptr, &owner, [] {}));
    QVERIFY(!Access::claim(&backdrop, nullptr, [] {}));
    QVERIFY(!Access::claim(&backdrop, &owner, {}));
    QVERIFY(!Access::isClaimedBy(&backdrop, &owner));
    QVERIFY(!Access::isClaimedBy(nullptr, &owner));
    QVERIFY(!Access::isClaimedBy(&backdrop, nullptr));
    Access::release(nullptr, &owner);
    QCOMPARE(Access::revision(nullptr), quint64(0));
    QVERIFY(!Access::isInViewport(nullptr));
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Access::paintIsolated(nullptr, painter);

    // The refused claim with an empty callback leaves the widget painting itself.
    backdrop.resize(80, 60);
    backdrop.setBackgroundMode(ParticleBackdrop::Solid);
    QVERIFY(!isFullyTransparent(widgetPainting(&backdrop)));
}

void ParticleBackdropRenderAccessTest::claimBelongsToOneOwner()
{
    ParticleBackdrop backdrop;
    backdrop.resize(80, 60);
    backdrop.setBackgroundMode(ParticleBackdrop::Solid);
    QObject first;
    QObject second;
    int firstCalls = 0;
    int discardedCalls = 0;
    QVERIFY(Access::claim(&backdrop, &first, [&] { ++firstCalls; }));
    // A repeated claim by the same owner succeeds but keeps the callback of the first one, as the
    // call counts below show.
    QVERIFY(Access::claim(&backdrop, &first, [&] { ++discardedCalls; }));
    QVERIFY(Access::isClaimedBy(&backdrop, &first));
    QVERIFY(!Access::claim(&backdrop, &second, [] {}));
    QVERIFY(!Access::isClaimedBy(&backdrop, &second));

    // While claimed the widget paints nothing, yet isolated painting still works.
    QVERIFY(isFullyTransparent(widgetPainting(&backdrop)));
    QImage isolated(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
    isolated.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&isolated);
        Access::paintIsolated(&backdrop, painter);
    }
    QVERIFY(!isFullyTransparent(isolated));

    // Frames call the first callback only.
    velora::layout::ParticleBackdropPrivate::get(&backdrop)->tick();
    // One direct tick() gives exactly one callback, with no timer to wait for and no shown window.
    QCOMPARE(firstCalls, 1);
    QCOMPARE(discardedCalls, 0);

    // A stranger's release changes nothing.
    const quint64 revision = Access::revision(&backdrop);
    Access::release(&backdrop, &second);
    QVERIFY(Access::isClaimedBy(&backdrop, &first));
    QCOMPARE(Access::revision(&backdrop), revision);

    Access::release(&backdrop, &first);
    QVERIFY(!Access::isClaimedBy(&backdrop, &first));
    // The holder's release raises the revision by exactly one, so a renderer that compares
    // revisions notices the change of hands.
    QCOMPARE(Access::revision(&backdrop), revision + 1);
    QVERIFY(!isFullyTransparent(widgetPainting(&backdrop)));
    QVERIFY(Access::claim(&backdrop, &second, [] {}));
    QVERIFY(Access::isClaimedBy(&backdrop, &second));
}

void ParticleBackdropRenderAccessTest::rendererRedrawsOnlyOnNewRevisions()
{
    Shown shown;
    ParticleBackdrop *backdrop = shown.backdrop;
    QTRY_VERIFY(backdrop->isAnimating());
    ParticleTestRenderer renderer(backdrop);
    QVERIFY(renderer.claim());
    // Paint events still pending from showing the window are delivered here, before the counter
    // starts; otherwise they would look like painting during the claim.
    QCoreApplication::processEvents();
    PaintCounter counter(backdrop);
    QTRY_VERIFY(renderer.callbacks >= 3);
    // Every frame raises the revision, so every callback repaints once.
    QCOMPARE(renderer.repaints, renderer.callbacks);
    QCOMPARE(counter.paints, 0);
    // The last callback already drew the current revision, so there is nothing new to draw.
    QVERIFY(!renderer.render());
    QVERIFY(!isFullyTransparent(renderer.image));

    // Once stopped, nothing moves on.
    backdrop->setSpeed(0);
    const int callbacks = renderer.callbacks;
    // At 60 frames a second a frame takes about 17 ms, so this wait would have room for about
    // three more callbacks.
    QTest::qWait(60);
    QCOMPARE(renderer.callbacks, callbacks);
    QVERIFY(!renderer.render());

    renderer.release();
    // The release raised the revision, so the renderer has something to redraw although the
    // animation is stopped.
    QVERIFY(renderer.render());
    QTRY_VERIFY(counter.paints > 0);
}

void ParticleBackdropRenderAccessTest::callbackMayReleaseOrDeleteItsOwner_data()
{
    QTest::addColumn<bool>("deleteOwner");
    QTest::newRow("release") << false;
    QTest::newRow("delete owner") << true;
}

// The owner gives up its claim from inside the callback, while the backdrop is still in the middle
// of calling it. One row releases, the other destroys the owner altogether.
void ParticleBackdropRenderAccessTest::callbackMayReleaseOrDeleteItsOwner()
{
    QFETCH(bool, deleteOwner);
    Shown shown;
    QTRY_VERIFY(shown.backdrop->isAnimating());
    // Allocated on the heap because the hook may delete it; the guarded pointer below turns null
    // when that happens.
    auto *renderer = new ParticleTestRenderer(shown.backdrop);
    QPointer<ParticleTestRenderer> guard(renderer);
    int calls = 0;
    renderer->hook = [&calls, deleteOwner](ParticleTestRenderer *self) {
        // Counted first, since deleting the renderer also destroys the hook it holds and nothing
        // captured may be read after that.
        ++calls;
        if (deleteOwner)
            delete self;
        else
            self->release();
    };
    QVERIFY(renderer->claim());
    PaintCounter counter(shown.backdrop);
    QTRY_COMPARE(calls, 1);
    QCOMPARE(guard.isNull(), deleteOwner);
    QVERIFY(!Access::isClaimedBy(shown.backdrop, renderer));
    // The widget takes its painting back and the frames keep coming without further callbacks.
    QTRY_VERIFY(counter.paints >= 2);
    QCOMPARE(calls, 1);
    if (!deleteOwner)
        delete renderer;
}

void ParticleBackdropRenderAccessTest::ownerDeathEndsTheClaim()
{
    // A widget runs through its own destructor before that of QObject, so both kinds of owner are
    // tried.
    for (const bool widgetOwner : { false, true }) {
        Shown shown;
        ParticleBackdrop *backdrop = shown.backdrop;
        // With the animation stopped, a paint counted later comes from the end of the claim and
        // not from a frame.
        backdrop->setSpeed(0);
        std::unique_ptr<QObject> owner(widgetOwner ? new QWidget : new QObject);
        // Kept because owner.get() is null after the reset; from then on it serves as an address
        // to ask about and must not be dereferenced.
        const QObject *former = owner.get();
        QVERIFY(Access::claim(backdrop, owner.get(), [] {}));
        QCoreApplication::processEvents();
        PaintCounter counter(backdrop);
        const quint64 revision = Access::revision(backdrop);
        owner.reset();
        QVERIFY(!Access::isClaimedBy(backdrop, former));
        QVERIFY(Access::revision(backdrop) > revision);
        QTRY_VERIFY(counter.paints > 0);
        // Declared after shown, so it is destroyed first and ends its own claim while the backdrop
        // still exists.
        QObject next;
        QVERIFY(Access::claim(backdrop, &next, [] {}));
    }

    // The backdrop may die first; the owner then has nothing to end.
    auto *backdrop = new ParticleBackdrop;
    QObject owner;
    QVERIFY(Access::claim(backdrop, &owner, [] {}));
    // The real check comes at the end of the function, when the owner is destroyed after the
    // backdrop it had claimed.
    delete backdrop;
}

void ParticleBackdropRenderAccessTest::inViewport()
{
    QWidget window;
    window.resize(300, 200);
    auto *scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->resize(280, 800);
    auto *backdrop = new ParticleBackdrop(content);
    // The backdrop covers the top 150 pixels of content 800 high, seen through a viewport of about
    // 200. Scrolled by 400 its lower edge lies at -250, out of sight; scrolled by 100, its last 50
    // pixels still show.
    backdrop->setGeometry(0, 0, 280, 150);
    backdrop->setSpeed(0);
    scroll->setWidget(content);
    QVERIFY(!Access::isInViewport(backdrop));
    window.show();
    // In view although it does not animate.
    QVERIFY(Access::isInViewport(backdrop));
    QVERIFY(!backdrop->isAnimating());
    scroll->verticalScrollBar()->setValue(400);
    QVERIFY(!Access::isInViewport(backdrop));
    scroll->verticalScrollBar()->setValue(100);
    QVERIFY(Access::isInViewport(backdrop));
    backdrop->hide();
    QVERIFY(!Access::isInViewport(backdrop));
    // Shown again before minimizing, so that the next refusal is due to the minimized window and
    // not to the hidden widget.
    backdrop->show();
    window.showMinimized();
    QVERIFY(!Access::isInViewport(backdrop));
    window.showNormal();
    QVERIFY(Access::isInViewport(backdrop));
}

void ParticleBackdropRenderAccessTest::isolatedMatchesWidgetPainting_data()
{
    QTest::addColumn<ParticleBackdrop::BackgroundMode>("mode");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<ParticleBackdrop::Effect>("effect");
    QTest::newRow("solid") << ParticleBackdrop::Solid << QMarginsF(30, 10, 30, 10)
                           << ParticleBackdrop::FlowingRibbons;
    QTest::newRow("transparent") << ParticleBackdrop::Transparent << QMarginsF()
                                 << ParticleBackdrop::FloatingDots;
    QTest::newRow("transparent with fade")
        << ParticleBackdrop::Transparent << QMarginsF(40, 20, 40, 20) << ParticleBackdrop::FlowingRibbons;
    // The margins run left, top, right, bottom. Fading just the left by 40 and the bottom by 30
    // would reveal a side mixed up in one of the two painting paths.
    QTest::newRow("stars with fade")
        << ParticleBackdrop::Transparent << QMarginsF(40, 0, 0, 30) << ParticleBackdrop::Starfield;
}

void ParticleBackdropRenderAccessTest::isolatedMatchesWidgetPainting()
{
    QFETCH(ParticleBackdrop::BackgroundMode, mode);
    QFETCH(QMarginsF, margins);
    QFETCH(ParticleBackdrop::Effect, effect);

    // A translucent window of its own, so that grab() holds nothing but the backdrop's painting.
    ParticleBackdrop backdropWindow;
    ParticleBackdrop *backdrop = &backdropWindow;
    backdrop->setAttribute(Qt::WA_TranslucentBackground);
    backdrop->resize(180, 120);
    backdrop->setSpeed(0);
    backdrop->setEffect(effect);
    backdrop->setBackgroundMode(mode);
    backdrop->setFadeMargins(margins);
    // The two pictures are taken one after the other; speed 0 and a fixed simulation time make
    // both show the same moment.
    velora::layout::detail::setParticleBackdropSimulationTime(backdrop, 3.3);
    backdrop->show();

    const QImage grabbed = backdrop->grab().toImage();
    // The renderer makes no claim here, so the widget stays in charge of its own painting.
    ParticleTestRenderer renderer(backdrop);
    QVERIFY(renderer.render());
    // Two empty pictures would match as well, so there must be something to compare.
    QVERIFY(!isFullyTransparent(renderer.image));
    const int difference = maxChannelDifference(grabbed, renderer.image);
    // A difference of up to 3 in a channel passes, which leaves room for rounding. A negative
    // result fails instead of counting as a match.
    QVERIFY2(difference >= 0 && difference <= 3, qPrintable(QStringLiteral("difference %1").arg(difference)));
}

ZUZEZUZA_TEST(ParticleBackdropRenderAccessTest);
#include "tst_particlebackdroprenderaccess.moc"
