/*
 * Checks what GpuCompatibleNativeStyle hands to the style it wraps and what reaches the target,
 * with painters on a QImage and on an OpenGL framebuffer. A draw call goes through the proxy to a
 * RecordingStyle, which notes the painter, option and device and then fills the option's rectangle
 * red; the tests compare those notes and read pixels back. Raster calls are expected to arrive
 * unchanged, OpenGL calls by way of a raster image with a margin. Application and context are
 * created in initTestCase() and kept for the whole run, so the context has to go before the
 * application stops.
 */
#include "TestRunner.h"
#include "XvfbOpenGL.h"

#include "spatial/GpuCompatibleNativeStyle_p.h"

#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPaintEngine>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLPaintDevice>
#include <QtTest/QTest>
#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QFrame>
#include <QtWidgets/QStyleOption>

#include <memory>
#include <vector>

using velora::compatibility::detail::GpuCompatibleNativeStyle;

namespace {

// The wrapped style: records what reaches it and fills the option's rectangle, so that the test can
// find where the picture landed.
class RecordingStyle : public QCommonStyle
{
public:
    // The state of one draw call, copied on arrival, because the painter and its image may be gone
    // when a test looks. The painter pointer serves only as an address to compare.
    struct Call
    {
        QPainter *painter = nullptr;
        QRect rect;
        int optionType = 0;
        QString text;
        // Here and in frameShape, -1 means that no SO_Frame option arrived. QFrame::NoFrame is 0,
        // so 0 could not tell the two apart.
        int lineWidth = -1;
        int frameShape = -1;
        QSize deviceSize; // device pixels
        double dpr = 0;
        bool raster = false;
        QFont font;
        QPainter::RenderHints hints;
    };

    void drawPrimitive(
        PrimitiveElement, const QStyleOption *option, QPainter *painter, const QWidget *) const override
    {
        record(option, painter);
    }
    void drawControl(
        ControlElement, const QStyleOption *option, QPainter *painter, const QWidget *) const override
    {
        record(option, painter);
    }
    void drawComplexControl(
        ComplexControl, const QStyleOptionComplex *option, QPainter *painter, const QWidget *) const override
    {
        record(option, painter);
    }

    // Mutable because QStyle's draw functions are const and still have to append here.
    mutable std::vector<Call> calls;

private:
    // Common end of the three overrides. The option's type is checked before a static_cast, since
    // the style interface passes the base class. The fill comes last and covers exactly
    // option->rect in the painter's own coordinates, so the red area on the target shows both the
    // rectangle given and where the image was placed.
    void record(const QStyleOption *option, QPainter *painter) const
    {
        Call call;
        call.painter = painter;
        call.rect = option->rect;
        call.optionType = option->type;
        if (option->type == QStyleOption::SO_Button)
            call.text = static_cast<const QStyleOptionButton *>(option)->text;
        if (option->type == QStyleOption::SO_Frame) {
            call.lineWidth = static_cast<const QStyleOptionFrame *>(option)->lineWidth;
            call.frameShape = static_cast<const QStyleOptionFrame *>(option)->frameShape;
        }
        // Stays an invalid QSize when the device is no QImage. QImage::size() ignores the ratio:
        // 88x38 logical at ratio 2 is recorded as 176x76.
        if (const auto *image = dynamic_cast<const QImage *>(painter->device()))
            call.deviceSize = image->size();
        call.dpr = painter->device()->devicePixelRatio();
        call.raster = painter->paintEngine()->type() == QPaintEngine::Raster;
        call.font = painter->font();
        call.hints = painter->renderHints();
        calls.push_back(call);
        painter->fillRect(option->rect, Qt::red);
    }
};

enum Entry { Primitive, Control, Complex };

// Draws one element of each kind through the style, with an option of the given kind.
void drawEntry(QStyle &style, Entry entry, const QRect &rect, QPainter &painter)
{
    switch (entry) {
    case Primitive: {
        QStyleOption option;
        option.rect = rect;
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
        break;
    }
    // Carries data beyond the base class, so an option cut down to a plain QStyleOption on its way
    // would lose the text and the SO_Button type.
    case Control: {
        QStyleOptionButton option;
        option.rect = rect;
        option.text = QStringLiteral("Save");
        option.features = QStyleOptionButton::DefaultButton;
        style.drawControl(QStyle::CE_PushButton, &option, &painter);
        break;
    }
    case Complex: {
        QStyleOptionSlider option;
        option.rect = rect;
        option.orientation = Qt::Horizontal;
        option.maximum = 100;
        option.sliderPosition = 40;
        style.drawComplexControl(QStyle::CC_Slider, &option, &painter);
        break;
    }
    }
}

} // namespace

// Needed before addColumn<Entry>() and at global scope, because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(Entry)

// The style under the raster engine and under Qt's OpenGL engine on the suite's Xvfb (llvmpipe).
class GpuCompatibleNativeStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A skip here skips the whole class. The application comes first, as the context and its
    // surface need the platform plugin it loads.
    void initTestCase()
    {
        if (!m_app.start())
            QSKIP("needs the Xvfb fixture");
        m_gl = std::make_unique<zuzezuza::test::OffscreenOpenGL>();
        if (!m_gl->makeCurrent())
            QSKIP("this display offers no OpenGL context");
    }

    // Runs after each data row. Both the variable and the property on the application style
    // outlive a test, so a value left by one row would show up in the next; setting an invalid
    // QVariant removes the property.
    void cleanup()
    {
        qunsetenv("VELORA_QT_SPATIAL_BENCHMARK");
        QApplication::style()->setProperty("galleryLastNativeRasterPixels", QVariant());
    }

    // The reverse of initTestCase(): context and surface go while the application still exists.
    // Both resets do nothing if the start was skipped.
    void cleanupTestCase()
    {
        m_gl.reset();
        m_app.stop();
    }

    void rasterPassesThrough_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("primitive") << Primitive;
        QTest::newRow("control") << Control;
        QTest::newRow("complex control") << Complex;
    }

    // The benchmark variable is on although nothing may be counted: with it off, the missing
    // property would prove nothing about the raster path.
    void rasterPassesThrough()
    {
        QFETCH(Entry, entry);
        qputenv("VELORA_QT_SPATIAL_BENCHMARK", "1");
        auto *base = new RecordingStyle;
        GpuCompatibleNativeStyle style(base);
        QCOMPARE(style.property("galleryGpuCompatibleStyle"), QVariant(true));

        QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        drawEntry(style, entry, QRect(10, 20, 80, 30), painter);
        QCOMPARE(base->calls.size(), size_t(1));
        QCOMPARE(base->calls[0].painter, &painter); // the caller's own painter and option
        QCOMPARE(base->calls[0].rect, QRect(10, 20, 80, 30));
        QVERIFY(!QApplication::style()->property("galleryLastNativeRasterPixels").isValid());
    }

    void openGLPaintsThroughImage_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QSize>("imagePixels");
        QTest::addColumn<QRect>("paintedRect"); // what the wrapped style is given
        QTest::addColumn<QPoint>("imageOrigin"); // where the image is drawn, logical

        // The image is the rectangle plus 4 logical pixels on each side: (80 + 8) x (30 + 8) at
        // ratio 2 gives 176x76. The style paints at (4, 4) in it, and drawing the image at (10 -
        // 4, 20 - 4) = (6, 16) puts the button back at (10, 20).
        QTest::newRow("push button at ratio 2") << Control << QRect(10, 20, 80, 30) << 2.0 << QSize(176, 76)
                                                << QRect(4, 4, 80, 30) << QPoint(6, 16);
        // The rectangle is not moved here, so the image has to start at the origin and reach past
        // the far edges: 10 + 100 + 4 = 114 by 20 + 20 + 4 = 44.
        QTest::newRow("slider keeps its option") << Complex << QRect(10, 20, 100, 20) << 1.0 << QSize(114, 44)
                                                 << QRect(10, 20, 100, 20) << QPoint(0, 0);
        // 10 + 8 = 18 logical pixels times 1.25 is 22.5, so 23 device pixels; rounding down would
        // cut the margin.
        QTest::newRow("plain option at 1.25 rounds up")
            << Primitive << QRect(0, 0, 10, 10) << 1.25 << QSize(23, 23) << QRect(4, 4, 10, 10)
            << QPoint(-4, -4);
    }

    void openGLPaintsThroughImage()
    {
        QFETCH(Entry, entry);
        QFETCH(QRect, rect);
        QFETCH(double, dpr);
        QFETCH(QSize, imagePixels);
        QFETCH(QRect, paintedRect);
        QFETCH(QPoint, imageOrigin);

        auto *base = new RecordingStyle;
        GpuCompatibleNativeStyle style(base);
        Target target(QSize(160, 80), dpr);
        QPainter painter(target.device.get());
        QCOMPARE(painter.paintEngine()->type(), QPaintEngine::OpenGL2);
        QFont font(QStringLiteral("Sans"), 17);
        painter.setFont(font);
        painter.setRenderHint(QPainter::Antialiasing);
        drawEntry(style, entry, rect, painter);
        painter.end();

        QCOMPARE(base->calls.size(), size_t(1));
        const RecordingStyle::Call &call = base->calls[0];
        QVERIFY(call.raster);
        QCOMPARE(call.deviceSize, imagePixels);
        QCOMPARE(call.dpr, dpr);
        QCOMPARE(call.rect, paintedRect);
        // The image has a painter of its own, so the caller's font and render hints arrive only if
        // the proxy carries them over.
        QCOMPARE(call.font.pointSize(), 17);
        QVERIFY(call.hints.testFlag(QPainter::Antialiasing));
        if (entry == Control) {
            QCOMPARE(call.optionType, int(QStyleOption::SO_Button));
            QCOMPARE(call.text, QStringLiteral("Save"));
        }

        // The red fill lands where the element belongs, and nothing around it is covered.
        const QImage picture = target.read();
        // Image coordinates moved to target coordinates, cut to the 160x80 logical target. For the
        // button: (4, 4) + (6, 16) = (10, 20).
        const QRect landed = paintedRect.translated(imageOrigin) & QRect(QPoint(0, 0), QSize(160, 80));
        const auto at = [&](QPoint logical) { return picture.pixelColor(QPointF(logical * dpr).toPoint()); };
        QCOMPARE(at(landed.center()), QColor(Qt::red));
        QCOMPARE(at(landed.topLeft() + QPoint(1, 1)), QColor(Qt::red));
        // QRect::bottom() is the last row inside, so the button ends at 49 and row 52 is sampled.
        // That is still within the image, which ends before 54, so the check also proves its
        // margin transparent. The right edge works alike.
        if (landed.bottom() + 3 < 80)
            QCOMPARE(at(QPoint(landed.center().x(), landed.bottom() + 3)).alpha(), 0);
        if (landed.right() + 3 < 160)
            QCOMPARE(at(QPoint(landed.right() + 3, landed.center().y())).alpha(), 0);
    }

    void openGLSkipsBackgroundAndBareFrames_data()
    {
        QTest::addColumn<int>("element");
        QTest::addColumn<int>("frameShape");
        QTest::addColumn<bool>("painted");
        QTest::newRow("widget background") << int(QStyle::PE_Widget) << -1 << false;
        QTest::newRow("frameless shaped frame")
            << int(QStyle::CE_ShapedFrame) << int(QFrame::NoFrame) << false;
        QTest::newRow("boxed shaped frame") << int(QStyle::CE_ShapedFrame) << int(QFrame::Box) << true;
    }

    void openGLSkipsBackgroundAndBareFrames()
    {
        QFETCH(int, element);
        QFETCH(int, frameShape);
        QFETCH(bool, painted);

        auto *base = new RecordingStyle;
        GpuCompatibleNativeStyle style(base);
        Target target(QSize(160, 80), 1.0);
        QPainter painter(target.device.get());
        QStyleOptionFrame frame;
        frame.rect = QRect(10, 10, 60, 40);
        frame.lineWidth = 3;
        // A frameShape of -1 marks a primitive element. NoFrame is 0 and therefore still takes the
        // control path.
        if (frameShape >= 0) {
            frame.frameShape = QFrame::Shape(frameShape);
            style.drawControl(QStyle::ControlElement(element), &frame, &painter);
        } else {
            style.drawPrimitive(QStyle::PrimitiveElement(element), &frame, &painter);
        }
        painter.end();

        QCOMPARE(base->calls.size(), size_t(painted ? 1 : 0));
        if (painted) {
            QVERIFY(base->calls[0].raster);
            QCOMPARE(base->calls[0].optionType, int(QStyleOption::SO_Frame));
            QCOMPARE(base->calls[0].rect, QRect(4, 4, 60, 40));
            QCOMPARE(base->calls[0].lineWidth, 3);
            QCOMPARE(base->calls[0].frameShape, int(QFrame::Box));
            QCOMPARE(target.read().pixelColor(40, 30), QColor(Qt::red));
        } else {
            QCOMPARE(target.read().pixelColor(40, 30).alpha(), 0);
        }

        // Under the raster engine neither is skipped.
        base->calls.clear();
        QImage image(160, 80, QImage::Format_ARGB32_Premultiplied);
        QPainter raster(&image);
        if (frameShape >= 0)
            style.drawControl(QStyle::ControlElement(element), &frame, &raster);
        else
            style.drawPrimitive(QStyle::PrimitiveElement(element), &frame, &raster);
        QCOMPARE(base->calls.size(), size_t(1));
    }

    void benchmarkCounter_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QVariant>("pixels");
        QTest::newRow("unset") << QByteArray() << QVariant();
        QTest::newRow("zero") << QByteArray("0") << QVariant();
        QTest::newRow("not a number") << QByteArray("yes") << QVariant();
        // The 176x76 device pixels of the push button at ratio 2: 176 * 76 = 13376.
        QTest::newRow("one") << QByteArray("1") << QVariant(qint64(13376));
    }

    void benchmarkCounter()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QVariant, pixels);
        // The null array leaves the variable unset, which is a different case from setting it to a
        // value that does not enable counting.
        if (!environment.isNull())
            qputenv("VELORA_QT_SPATIAL_BENCHMARK", environment);

        GpuCompatibleNativeStyle style(new RecordingStyle);
        Target target(QSize(160, 80), 2.0);
        QPainter painter(target.device.get());
        drawEntry(style, Control, QRect(10, 20, 80, 30), painter);
        painter.end();
        // Written on the application style, which the proxy is once installed.
        QCOMPARE(QApplication::style()->property("galleryLastNativeRasterPixels"), pixels);
        QVERIFY(!style.property("galleryLastNativeRasterPixels").isValid());
    }

private:
    // A framebuffer of the logical size at the given ratio with an OpenGL paint device on it.
    struct Target
    {
        // Needs a current context. The framebuffer is bound and stays bound, because
        // QOpenGLPaintDevice paints into whatever is bound. It is cleared to transparent so that
        // untouched pixels read as alpha 0, and its stencil buffer serves the OpenGL paint
        // engine's clipping and path filling.
        Target(QSize logical, double dpr)
            : fbo(logical * dpr, QOpenGLFramebufferObject::CombinedDepthStencil)
        {
            fbo.bind();
            auto *f = QOpenGLContext::currentContext()->functions();
            f->glClearColor(0, 0, 0, 0);
            f->glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            device = std::make_unique<QOpenGLPaintDevice>(fbo.size());
            device->setDevicePixelRatio(dpr);
        }
        QImage read() { return fbo.toImage(); }

        QOpenGLFramebufferObject fbo;
        std::unique_ptr<QOpenGLPaintDevice> device;
    };

    zuzezuza::test::XvfbApplication m_app;
    std::unique_ptr<zuzezuza::test::OffscreenOpenGL> m_gl;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(GpuCompatibleNativeStyleTest);
#include "tst_gpucompatiblenativestyle.moc"
