#include "ContrastRatio.h"
#include "RightToLeftTestSupport.h"
#include "TestRunner.h"

#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using velora::VeloraElement;
using velora::date_time::DatePicker;
using velora::date_time::TimePicker;

namespace {

const std::pair<const char *, VeloraElement::Theme> kThemes[] = {
    { "light", VeloraElement::Theme::Light },
    { "dark", VeloraElement::Theme::Dark },
    { "high contrast", VeloraElement::Theme::HighContrast },
};

// One picker of the family, with placeholders in every field and a way to give it a value or take it.
struct FacePicker
{
    std::unique_ptr<QWidget> widget;
    std::function<void(bool)> setHasValue;
    std::function<QRect()> face;
    /// The laid-out segments, in field order: field and rectangle.
    std::function<QList<std::pair<int, QRect>>()> segments;
};

template<typename Picker> std::function<QList<std::pair<int, QRect>>()> segmentsOf(Picker *picker)
{
    return [picker] {
        QList<std::pair<int, QRect>> segments;
        for (const auto &segment : picker->fieldSegments())
            segments.append({ int(segment.field), segment.rect });
        return segments;
    };
}

FacePicker makePicker(const QString &kind)
{
    FacePicker made;
    if (kind == QLatin1String("date")) {
        auto *picker = new DatePicker;
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (auto field : { DatePicker::Month, DatePicker::Day, DatePicker::Year })
            picker->setPlaceholderText(field, QStringLiteral("Mmmm"));
        made.setHasValue = [picker](bool value) {
            if (value)
                picker->setSelectedDate(QDate(2024, 3, 8));
            else
                picker->clearSelectedDate();
        };
        made.face = [picker] { return picker->fieldSurfaceRect(); };
        made.segments = segmentsOf(picker);
        made.widget.reset(picker);
    } else {
        auto *picker = new TimePicker;
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (auto field : { TimePicker::Hour, TimePicker::Minute, TimePicker::Period })
            picker->setPlaceholderText(field, QStringLiteral("88"));
        made.setHasValue = [picker](bool value) {
            if (value)
                picker->setSelectedTime(QTime(8, 8));
            else
                picker->clearSelectedTime();
        };
        made.face = [picker] { return picker->fieldSurfaceRect(); };
        made.segments = segmentsOf(picker);
        made.widget.reset(picker);
    }
    made.widget->resize(made.widget->sizeHint());
    return made;
}

// The strongest ink of the face's text against the face's own surface: how plainly the text reads.
double textInk(QWidget &picker, const QRect &face, const QColor &page)
{
    QImage image(picker.size(), QImage::Format_ARGB32);
    image.fill(page);
    picker.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect inside = face.adjusted(12, 4, -12, -4);
    const QColor surface = image.pixelColor(inside.left(), inside.top());
    return zuzezuza::test::strongestContrast(image, inside, surface);
}

} // namespace

class PickerButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(velora::initializeResources()); }

    void cleanup()
    {
        velora::ThemeRegistry::instance().resetToDefaults();
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    void valueReadsUnlikeAPlaceholder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("hovered");
        for (const char *kind : { "date", "time" }) {
            for (const auto &[name, theme] : kThemes) {
                for (bool hovered : { false, true }) {
                    QTest::addRow("%s, %s%s", kind, name, hovered ? ", hovered" : "")
                        << QString::fromLatin1(kind) << int(theme) << hovered;
                }
            }
        }
    }

    // Were a chosen value drawn like the field names, the face could not tell whether it holds one.
    void valueReadsUnlikeAPlaceholder()
    {
        QFETCH(QString, kind);
        QFETCH(int, theme);
        QFETCH(bool, hovered);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        const VeloraElement::Colors &colors = velora::ThemeRegistry::instance().colors(VeloraElement::Theme(theme));
        FacePicker picker = makePicker(kind);
        picker.widget->setAttribute(Qt::WA_UnderMouse, hovered);

        picker.setHasValue(false);
        const double placeholder = textInk(*picker.widget, picker.face(), colors.bgLayer);
        picker.setHasValue(true);
        const double value = textInk(*picker.widget, picker.face(), colors.bgLayer);

        QVERIFY2(value > placeholder * 1.2,
            qPrintable(QStringLiteral("value %1, placeholder %2").arg(value).arg(placeholder)));
        // The value is drawn as entered text is: in the primary ink, as strong as that reads.
        QVERIFY2(value >= 7.0, qPrintable(QString::number(value)));
        // A hint still reads as text.
        QVERIFY2(placeholder >= 3.0, qPrintable(QString::number(placeholder)));
    }

    void faceEdgeStandsOutFromThePage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("enabled");
        for (const char *kind : { "date", "time" }) {
            for (const auto &[name, theme] : kThemes)
                QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << int(theme) << true;
            QTest::addRow("%s, high contrast, disabled", kind)
                << QString::fromLatin1(kind) << int(VeloraElement::Theme::HighContrast) << false;
        }
    }

    // A field whose face melts into the page has no visible extent: the face's edge must stand out
    // from both page colours a window shows, along every side.
    void faceEdgeStandsOutFromThePage()
    {
        QFETCH(QString, kind);
        QFETCH(int, theme);
        QFETCH(bool, enabled);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        const VeloraElement::Colors &colors
            = velora::ThemeRegistry::instance().colors(VeloraElement::Theme(theme));
        FacePicker picker = makePicker(kind);
        picker.widget->setEnabled(enabled);
        const QRect face = picker.face();
        for (const QColor &page : { colors.bgCanvas, colors.bgLayer }) {
            QImage image(picker.widget->size(), QImage::Format_ARGB32);
            image.fill(page);
            picker.widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QRect sides[] = {
                QRect(face.left(), face.center().y(), 1, 1),
                QRect(face.right(), face.center().y(), 1, 1),
                QRect(face.center().x(), face.top(), 1, 1),
                QRect(face.center().x() + 3, face.bottom(), 1, 1),
            };
            for (const QRect &side : sides) {
                const double contrast = zuzezuza::test::strongestContrast(image, side, page);
                QVERIFY2(contrast >= 3.0,
                    qPrintable(QStringLiteral("%1 at %2,%3 on %4")
                                   .arg(contrast)
                                   .arg(side.x())
                                   .arg(side.y())
                                   .arg(page.name())));
            }
        }
    }

    void faceMirrorsRightToLeft_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("application");
        for (const char *kind : { "date", "time" }) {
            QTest::addRow("%s, application right to left", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, window right to left", kind) << QString::fromLatin1(kind) << false;
        }
    }

    // Right to left the face is its left-to-right image mirrored as one: the first field at the right.
    void faceMirrorsRightToLeft()
    {
        QFETCH(QString, kind);
        QFETCH(bool, application);
        FacePicker ltr = makePicker(kind);
        ltr.widget->setLayoutDirection(Qt::LeftToRight);
        ltr.setHasValue(true);
        FacePicker rtl = makePicker(kind);
        rtl.setHasValue(true);
        zuzezuza::test::RightToLeftScope rightToLeft(application, rtl.widget.get());
        QVERIFY(rtl.widget->isRightToLeft());
        QCOMPARE(rtl.widget->size(), ltr.widget->size());
        const int width = rtl.widget->width();
        const auto expected = ltr.segments();
        const auto segments = rtl.segments();
        QCOMPARE(segments.size(), 3);
        QCOMPARE(segments.size(), expected.size());
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QRect &rect = expected.at(i).second;
            QCOMPARE(segments.at(i).first, expected.at(i).first);
            QCOMPARE(segments.at(i).second,
                QRect(width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height()));
        }
        QCOMPARE(segments.first().second.right(), rtl.face().right());
        QCOMPARE(segments.last().second.left(), rtl.face().left());
    }

    void rightToLeftFaceIsOnePicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("date") << QStringLiteral("date");
        QTest::newRow("time") << QStringLiteral("time");
    }

    // A painter opened on the picker starts with the application's direction. A picker right to left in
    // a left-to-right application paints what it paints in a right-to-left application, each field's
    // text at its segment's leading (right) side.
    void rightToLeftFaceIsOnePicture()
    {
        QFETCH(QString, kind);
        const auto render = [&kind](bool application) {
            FacePicker picker = makePicker(kind);
            picker.setHasValue(true);
            zuzezuza::test::RightToLeftScope rightToLeft(application, picker.widget.get());
            // As on screen: a rendering into an image would open the painter with the picker's direction.
            return std::pair { picker.widget->grab().toImage(), picker.segments().first().second };
        };
        const auto [inWindow, first] = render(false);
        QCOMPARE(render(true).first, inWindow);

        // The first field's text, aligned to the leading edge, ends 12 px inside its segment's right.
        const QColor ground = inWindow.pixelColor(first.center().x(), first.top() + 3);
        int inkRight = -1;
        for (int x = first.left() + 1; x < first.right() - 1; ++x) {
            for (int y = first.top() + 3; y < first.bottom() - 3; ++y) {
                if (inWindow.pixelColor(x, y) != ground) {
                    inkRight = x;
                    break;
                }
            }
        }
        QVERIFY2(qAbs(inkRight - (first.right() - 12)) <= 3, qPrintable(QString::number(inkRight)));
    }
};

ZUZEZUZA_TEST(PickerButtonTest);

#include "tst_pickerbutton.moc"
