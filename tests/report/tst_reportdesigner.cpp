/*
 * Exercises the report designer dialog and the models behind it: the band and object tree, the
 * property table and its checks, mouse and key edits on the canvas, undo and redo, template
 * variables and saving. Before every test and data row, init() puts a fresh writable copy of the
 * sample template at m_path, so a save in one test never reaches the next. Most tests follow the
 * same path: load a Report, open a ReportDesigner on it, edit through the designer, save, then
 * reload the file with ReportLayout::load or a second Report and compare layouts, printed page
 * items or raw bytes. Boxes the designer would show are caught by RecordingMessageService, which
 * records each one and answers questions from its prepared answers list.
 */
#include "fulldisk.h"
#include "messageservice.h"
#include "report.h"
#include "reportdesigncanvas.h"
#include "reportdesigner.h"
#include "reportrenderer.h"
#include "reportdesignermodel.h"
#include "reportfonts.h"
#include "reportpageview.h"
#include "reportpropertymodel.h"
#include "reporttestdata.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <unistd.h>
#include <QtTest>

using namespace ReportTestData;

// QtTest runs the private slots in declaration order and calls init() before each test function
// and each of its data rows. m_dir belongs to the test object, so every test shares one temporary
// folder.
class TestReportDesigner : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before any designer, preview or page image is made.
    void initTestCase() { ReportFonts::install(); }

    // QFile::copy refuses to overwrite an existing file, so the previous test's copy is removed
    // first. The owner read and write permissions let the designer save over the copy, whatever
    // permissions it came with.
    void init()
    {
        // Without a valid temporary folder, every path built from m_dir below would point nowhere.
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("PAPS.fr3");
        QFile::remove(m_path);
        QVERIFY(QFile::copy(fixture("sample-template.fr3"), m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The tree has one top-level row per band and one child row per object not marked removed.
    // Column 0 holds the name, and column 1 holds the object kind or the band type with its data
    // set.
    void treeShowsBandsAndObjects()
    {
        ReportLayout l;
        QVERIFY(ReportLayout::load(fixture("sample-layout.xml"), l).ok());
        l.bands[1].objects[3].removed = true; // removed objects are not shown
        ReportDesignerModel m(&l);
        // The tester watches the model's answers and signals for the whole test and reports any
        // inconsistency as a QtTest failure.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m.rowCount(), 3);
        QModelIndex member = m.index(1, 0);
        QCOMPARE(member.data().toString(), QStringLiteral("Member"));
        QCOMPARE(m.index(1, 1).data().toString(), QStringLiteral("detail (members)"));
        // objects[3] is marked removed, so the band shows one row fewer than it holds. Row 1 still
        // maps to objects[1], because the removed object comes after it.
        QCOMPARE(m.rowCount(member), int(l.bands[1].objects.size()) - 1);
        QModelIndex second = m.index(1, 0, member);
        QCOMPARE(second.data().toString(), QStringLiteral("lblName"));
        QCOMPARE(m.index(1, 1, member).data().toString(), QStringLiteral("text"));
        QCOMPARE(m.objectAt(second), &l.bands[1].objects[1]);
        QCOMPARE(m.bandAt(second), &l.bands[1]);
        QVERIFY(!m.objectAt(member));
        // The lookup is by name across all bands; the band that holds the chart is not checked
        // here.
        QModelIndex chart = m.indexOfObject("POLARCHART");
        QVERIFY(chart.isValid());
        QCOMPARE(m.objectAt(chart)->kind, ReportObject::Kind::Chart);
        // A removed object cannot be found by its name either.
        QVERIFY(!m.indexOfObject(l.bands[1].objects[3].name).isValid());
    }

    // Each row names an object, a property key, a value, and whether setProperty should accept it.
    // The rows cover conversion (the text "12.5" is accepted for left), ranges (a negative left
    // passes, but a negative width or a zero size does not), names that must be unique and not
    // blank, colours given as hex or by name, and keys that do not belong to the object's kind,
    // such as text on a shape or a line direction on a gradient.
    void propertiesEdit_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("left") << "memName" << "left" << QVariant(12.5) << true;
        QTest::newRow("left as text") << "memName" << "left" << QVariant("12.5") << true;
        QTest::newRow("negative left") << "memName" << "left" << QVariant(-3) << true;
        QTest::newRow("negative width") << "memName" << "width" << QVariant(-1) << false;
        QTest::newRow("width not a number") << "memName" << "width" << QVariant("넓게") << false;
        QTest::newRow("text") << "memName" << "text" << QVariant("[dsDateBodyList.\"성명\"]님") << true;
        QTest::newRow("font") << "memName" << "font" << QVariant("휴먼옛체") << true;
        QTest::newRow("empty font") << "memName" << "font" << QVariant("") << false;
        QTest::newRow("size") << "memName" << "size" << QVariant(18) << true;
        QTest::newRow("zero size") << "memName" << "size" << QVariant(0) << false;
        QTest::newRow("colour") << "memName" << "color" << QVariant("#ff0080") << true;
        QTest::newRow("colour by name") << "memName" << "color" << QVariant("maroon") << true;
        QTest::newRow("bad colour") << "memName" << "color" << QVariant("빨강") << false;
        QTest::newRow("background") << "memName" << "background" << QVariant("#ffffcc") << true;
        QTest::newRow("align") << "memName" << "align" << QVariant("right") << true;
        QTest::newRow("bad align") << "memName" << "align" << QVariant("middle") << false;
        QTest::newRow("rename") << "memName" << "name" << QVariant("lblMember") << true;
        QTest::newRow("duplicate name") << "memName" << "name" << QVariant("MEMHEIGHT") << false;
        QTest::newRow("empty name") << "memName" << "name" << QVariant(" ") << false;
        QTest::newRow("pen width") << "memBox" << "penWidth" << QVariant(3) << true;
        QTest::newRow("fill") << "memBox" << "fill" << QVariant("#eeeeff") << true;
        QTest::newRow("text of a shape") << "memBox" << "text" << QVariant("x") << false;
        QTest::newRow("chart title") << "growthChart" << "title" << QVariant("성장 곡선") << true;
        QTest::newRow("chart without background") << "growthChart" << "background" << QVariant("none") << true;
        QTest::newRow("cross-tab aggregate") << "ctGrowth" << "aggregate" << QVariant("count") << true;
        QTest::newRow("unknown aggregate") << "ctGrowth" << "aggregate" << QVariant("median") << false;
        QTest::newRow("cross-tab field") << "ctGrowth" << "columnField" << QVariant("setdate") << true;
        QTest::newRow("cross-tab header colour") << "ctGrowth" << "headerBackground" << QVariant("#ccddff") << true;
        QTest::newRow("gradient direction") << "grdTitle" << "direction" << QVariant("diagonal") << true;
        QTest::newRow("line direction on a gradient") << "grdTitle" << "direction" << QVariant("diagonalUp") << false;
        QTest::newRow("gradient colour") << "grdTitle" << "endColor" << QVariant("#00ff00") << true;
        QTest::newRow("rich text") << "rtNote" << "text" << QVariant("<b>[GName]</b>") << true;
    }
    // A refused edit must leave the layout equal to its copy and emit no edited signal. An
    // accepted edit must change the layout, emit edited exactly once, and read back as the value
    // given.
    void propertiesEdit()
    {
        QFETCH(QString, object);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        ReportLayout l;
        QVERIFY(ReportLayout::load(m_path, l).ok());
        // One object of each newer kind.
        for (auto [kind, name] : {std::pair{ReportObject::Kind::CrossTab, "ctGrowth"}, {ReportObject::Kind::Gradient, "grdTitle"},
                                  {ReportObject::Kind::RichText, "rtNote"}}) {
            // Each of the three objects gets the same cross-tab data set and row field, whatever
            // its kind. They go into band 0 so that the rows naming ctGrowth, grdTitle and rtNote
            // find them.
            ReportObject o;
            o.kind = kind;
            o.name = name;
            o.crossTab.dataSet = "dsGrowth";
            o.crossTab.rowField = "uid";
            l.bands[0].objects << o;
        }
        // This is a value copy of the whole layout, so l == before shows whether an edit touched
        // anything at all.
        const ReportLayout before = l;
        ReportPropertyModel m(&l);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model edits the object in place through this pointer into l, which is why l itself
        // is compared afterwards.
        m.setObject(l.findObject(object));
        // The spy counts edited emissions from this point on, so setObject above is not counted.
        QSignalSpy edited(&m, &ReportPropertyModel::edited);
        QCOMPARE(m.setProperty(key, value), accepted);
        QCOMPARE(edited.count(), accepted ? 1 : 0);
        if (!accepted) {
            QVERIFY(l == before);
            return;
        }
        QVERIFY(!(l == before));
        QVariant now = m.property(key);
        // Colours come back as QColor. The value "none" is expected as a default, invalid QColor,
        // and any other text as whatever QColor::fromString parses, so "maroon" compares equal to
        // its RGB value.
        if (now.typeId() == QMetaType::QColor) {
            QColor expected;
            if (value.toString() != "none")
                expected = QColor::fromString(value.toString());
            QCOMPARE(now.value<QColor>(), expected);
        } else if (now.typeId() == QMetaType::Double) {
            QCOMPARE(now.toDouble(), value.toDouble());
        } else {
            // All other properties are compared as text, for example align "right" or a renamed
            // object's name.
            QCOMPARE(now.toString(), value.toString());
        }
    }

    // The same model seen as a table: one row per key, the label in column 0 and the value in
    // column 1. A view edits booleans through the check state and other values through the edit
    // role.
    void propertyTableEditsLikeAView()
    {
        ReportLayout l;
        QVERIFY(ReportLayout::load(m_path, l).ok());
        ReportPropertyModel m(&l);
        m.setObject(l.findObject("memName"));
        // indexOf gives -1 for a key the object does not have, and the check below then fails.
        const int boldRow = int(m.keys().indexOf("bold"));
        const int leftRow = int(m.keys().indexOf("left"));
        QVERIFY(boldRow > 0 && leftRow > 0);
        // memName is bold in the template, so its bold row starts checked.
        QCOMPARE(m.index(boldRow, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(m.flags(m.index(boldRow, 1)) & Qt::ItemIsUserCheckable);
        QVERIFY(m.setData(m.index(boldRow, 1), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!l.findObject("memName")->font.bold);
        QVERIFY(m.flags(m.index(leftRow, 1)) & Qt::ItemIsEditable);
        // Only the value column is editable; the label column is not.
        QVERIFY(!(m.flags(m.index(leftRow, 0)) & Qt::ItemIsEditable));
        QVERIFY(m.setData(m.index(leftRow, 1), 99.0, Qt::EditRole));
        QCOMPARE(l.findObject("memName")->rect.left(), 99.0);
        // Column 0 shows a display label, not the key "left".
        QCOMPARE(m.index(leftRow, 0).data().toString(), QStringLiteral("왼쪽"));
        // Bands have their own properties.
        m.setBand(&l.bands[1]);
        // A band has exactly these four keys, in this order, in place of an object's.
        QCOMPARE(m.keys(), (QStringList{"height", "dataset", "startNewPage", "visible"}));
        // The integer 320 is stored as the double 320.0. A negative height is refused, as a
        // negative width is for objects.
        QVERIFY(m.setProperty("height", 320));
        QCOMPARE(l.bands[1].height, 320.0);
        QVERIFY(!m.setProperty("height", -1));
    }

    // The designer's edits, saved to the template's file, come back unchanged when it is loaded.
    void savedTemplateLoadsUnchanged()
    {
        Report r;
        QVERIFY(r.load(m_path).ok());
        // The data sets carry the names the template reads. The single row is member m1, who also
        // has three rows in growth().
        DataSet list;
        list.addField("성명");
        list.addField("CLASS");
        list.addField("uid");
        list.appendRow({QStringLiteral("김민준"), "class 1", "m1"});
        DataSet g = growth();
        r.setDataSet("dsDateBodyList", &list);
        r.setDataSet("dsGrowth", &g);

        // One member row makes a single preview page.
        ReportDesigner d(&r);
        QCOMPARE(d.previewPageCount(), 1);
        QVERIFY(d.select("memName"));
        QCOMPARE(d.propertyModel()->object()->name, QStringLiteral("memName"));
        // The bracketed field reference stays in the layout; only the preview replaces it with the
        // row's value.
        QVERIFY(d.propertyModel()->setProperty("text", QStringLiteral("관원: [dsDateBodyList.\"성명\"]")));
        QVERIFY(d.propertyModel()->setProperty("font", QStringLiteral("굴림체")));
        QVERIFY(d.propertyModel()->setProperty("size", 20));
        QVERIFY(d.propertyModel()->setProperty("color", "#c00000"));
        QVERIFY(d.propertyModel()->setProperty("left", 40));
        QVERIFY(d.propertyModel()->setProperty("width", 420));
        QVERIFY(d.isModified());
        // The live preview follows.
        d.refreshPreview();
        // item() looks the object up by name on the previewed page and gives a null pointer when
        // it is absent.
        const ReportObject *shown = d.pageView()->page().item("memName");
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("관원: 김민준"));
        QCOMPARE(shown->color, QColor(0xc0, 0, 0));
        // Not saved yet: the report keeps its layout.
        QCOMPARE(r.object("memName").font.family, QStringLiteral("굴림"));

        // Saving writes the file and copies the designer's layout back into r, so the two are then
        // equal and the designer is clean again.
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        QVERIFY(!d.isModified());
        QVERIFY(r.layout() == d.layout());

        // A second Report reads the file from disk, so this checks what was written, not what is
        // in memory.
        Report again;
        QVERIFY(again.load(m_path).ok());
        QVERIFY(again.layout() == d.layout());
        const ReportObject &o = again.object("memName");
        QCOMPARE(o.text, QStringLiteral("관원: [dsDateBodyList.\"성명\"]"));
        QCOMPARE(o.font.family, QStringLiteral("굴림체"));
        QCOMPARE(o.font.size, 20.0);
        // The size is read back flagged as pixels.
        QVERIFY(o.font.pixels);
        // Left 40 and width 420 come from the edits; top 10 and height 24 stay as the template had
        // them.
        QCOMPARE(o.rect, QRectF(40, 10, 420, 24));
        // The variables and links of the template are kept too.
        QVERIFY(again.hasCategory("VAR"));
        QCOMPARE(again.layout().links.size(), 1);

        // The screenshot is written next to the test binary to be looked at; nothing compares it.
        d.resize(1150, 850);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.grab().save(QCoreApplication::applicationDirPath() + "/report-designer.png");
    }

    // A gym adds its logo and a gradient, drags a box, deletes a text, makes a band taller and
    // saves; the saved template prints what the designer showed.
    void designedTemplatePrintsAsDesigned()
    {
        // Both the designer and the reprint below use the same data sets and variable values, so
        // their pages can be compared item by item.
        Report r;
        DataSet list = memberList();
        DataSet g = growth();
        QVERIFY(loadWithData(r, m_path, &list, &g));
        // The values of this print, as the fitness prints set them.
        r.deleteVariable("GName");
        // Each value is passed through Report::quote, so the variable holds a quoted expression
        // rather than bare text.
        QVERIFY(r.addVariable("VAR", "GName", Report::quote("강서 태권도")));
        r.deleteVariable("TEL");
        QVERIFY(r.addVariable("VAR", "TEL", Report::quote("02-555-0100")));

        ReportDesigner d(&r);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // toPage and toWidget map between page units and widget pixels at the canvas's current
        // zoom.
        ReportDesignCanvas *c = d.canvas();
        const QRectF boxBefore = c->objectRect("memBox");
        QVERIFY(!boxBefore.isEmpty());

        // The logo: a picture file embedded at its natural size.
        QImage logo(96, 48, QImage::Format_RGB32);
        // Green is the colour the printed page must show at the end, after the replacement below
        // is undone.
        logo.fill(QColor(0, 128, 0));
        const QString logoFile = m_dir.filePath("logo.png");
        QVERIFY(logo.save(logoFile));
        QString error;
        // The picture goes into ReportTitle1 at page point (600, 0), is named Picture1 and is
        // selected. Its rect takes the image's 96 by 48 size.
        QVERIFY2(d.addPicture("ReportTitle1", QPointF(600, 0), logoFile, &error), qPrintable(error));
        QCOMPARE(d.selectedObject(), QStringLiteral("Picture1"));
        QCOMPARE(d.layout().findObject("Picture1")->rect, QRectF(600, 0, 96, 48));
        // Its lower right handle sizes it.
        const double unitsPerPx = c->toPage(QPointF(1000, 0)).x() / 1000 - c->toPage(QPointF(0, 0)).x() / 1000;
        const QPoint corner = c->toWidget(c->objectRect("Picture1").bottomRight()).toPoint();
        // The press lands on the lower right corner. The two moves make the drag arrive in steps,
        // as a real mouse does.
        QTest::mousePress(c, Qt::LeftButton, {}, corner);
        QTest::mouseMove(c, corner + QPoint(10, 5));
        QTest::mouseMove(c, corner + QPoint(30, 15));
        QTest::mouseRelease(c, Qt::LeftButton, {}, corner + QPoint(30, 15));
        const QRectF sized = d.layout().findObject("Picture1")->rect;
        // Sizing from the lower right corner keeps the top left corner where it was. The 1.5
        // tolerance allows for the corner being rounded to a whole pixel.
        QCOMPARE(sized.topLeft(), QPointF(600, 0));
        QVERIFY(qAbs(sized.width() - (96 + 30 * unitsPerPx)) <= 1.5);
        QVERIFY(qAbs(sized.height() - (48 + 15 * unitsPerPx)) <= 1.5);
        // A file that does not exist is refused, and the reason is put into error.
        QVERIFY(!d.addPicture("ReportTitle1", QPointF(0, 0), m_dir.filePath("none.png"), &error));
        QVERIFY(!error.isEmpty());
        // A new logo in place of the old one.
        logo.fill(QColor(0, 0, 200));
        const QString newLogo = m_dir.filePath("logo2.png");
        QVERIFY(logo.save(newLogo));
        // The replacement swaps the image in place. memBox is not a picture, so replacing it is
        // refused and pushes no undo step. That is why the single undo below brings back the green
        // logo.
        QVERIFY(d.replacePicture("Picture1", newLogo, &error));
        QCOMPARE(d.layout().findObject("Picture1")->picture.image().pixelColor(5, 5), QColor(0, 0, 200));
        QVERIFY(!d.replacePicture("memBox", newLogo, &error));
        d.undoStack()->undo();
        QCOMPARE(d.layout().findObject("Picture1")->picture.image().pixelColor(5, 5), QColor(0, 128, 0));

        // A gradient from the palette, placed with a click in the title band.
        QToolButton *gradientTool = nullptr;
        // The tool is found by its button text; if several buttons match, the last one wins.
        for (auto *b : d.findChildren<QToolButton *>())
            if (b->text() == QStringLiteral("그라데이션"))
                gradientTool = b;
        QVERIFY(gradientTool);
        gradientTool->click();
        // Clicking a palette tool arms the canvas with that kind. Placing the object disarms it
        // again to -1 and unchecks the tool.
        QCOMPARE(c->insertKind(), int(ReportObject::Kind::Gradient));
        // Page x 138 gives an object whose left is 100 and whose top is 5. The object's rect is
        // relative to its band, which starts 38 units in and at bandTop(0).
        const QPointF at = c->toWidget(QPointF(38 + 100, c->bandTop(0) + 5));
        QTest::mouseClick(c, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(c->insertKind(), -1);
        QVERIFY(!gradientTool->isChecked());
        const ReportObject *grad = d.layout().findObject("Gradient1");
        QVERIFY(grad);
        QCOMPARE(grad->kind, ReportObject::Kind::Gradient);
        QVERIFY(qAbs(grad->rect.left() - 100) <= 1 && qAbs(grad->rect.top() - 5) <= 1);

        // Drag the box 40 screen pixels right and 20 down.
        QPoint from = c->toWidget(boxBefore.topLeft() + QPointF(715, 150)).toPoint(); // beside the chart
        QTest::mousePress(c, Qt::LeftButton, {}, from);
        QCOMPARE(d.selectedObject(), QStringLiteral("memBox"));
        QTest::mouseMove(c, from + QPoint(20, 10));
        QTest::mouseMove(c, from + QPoint(40, 20));
        QTest::mouseRelease(c, Qt::LeftButton, {}, from + QPoint(40, 20));
        const QRectF boxAfter = c->objectRect("memBox");
        const QPointF moved = boxAfter.topLeft() - boxBefore.topLeft();
        // The expected move in page units is the pixel move times unitsPerPx. A move keeps the
        // size.
        QVERIFY(qAbs(moved.x() - 40 * unitsPerPx) <= 1);
        QVERIFY(qAbs(moved.y() - 20 * unitsPerPx) <= 1);
        QCOMPARE(boxAfter.size(), boxBefore.size());
        // The arrow keys move by a step, Shift with them sizes.
        QTest::keyClick(c, Qt::Key_Left);
        QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(c->objectRect("memBox").topLeft(), boxAfter.topLeft() - QPointF(c->keyStep(), 0));
        QCOMPARE(c->objectRect("memBox").height(), boxAfter.height() + c->keyStep());

        // Delete a text with a click and the Delete key.
        const QPointF latest = c->objectRect("memLatest").center();
        // Clicking the centre selects memLatest. Delete then takes it out of both the layout and
        // the tree model.
        QTest::mouseClick(c, Qt::LeftButton, {}, c->toWidget(latest).toPoint());
        QCOMPARE(d.selectedObject(), QStringLiteral("memLatest"));
        QTest::keyClick(c, Qt::Key_Delete);
        QVERIFY(!d.layout().findObject("memLatest"));
        QVERIFY(!d.treeModel()->indexOfObject("memLatest").isValid());

        // The detail band made 30 pixels taller at its lower edge.
        const double bandBottom = c->bandTop(2);
        const QPoint edge = c->toWidget(QPointF(300, bandBottom)).toPoint();
        QTest::mousePress(c, Qt::LeftButton, {}, edge);
        QTest::mouseMove(c, edge + QPoint(0, 15));
        // Dragging by qRound(30 / unitsPerPx) pixels should take the band from 300 to 330 units,
        // give or take one unit of rounding.
        const QPoint taller(0, qRound(30 / unitsPerPx));
        QTest::mouseMove(c, edge + taller);
        QTest::mouseRelease(c, Qt::LeftButton, {}, edge + taller);
        QVERIFY2(qAbs(d.layout().findBand("MasterData1")->height - 330) <= 1,
                 qPrintable(QString::number(d.layout().findBand("MasterData1")->height)));
        // Setting the height exactly afterwards removes that rounding, so the saved file holds
        // 330.
        QVERIFY(d.setBandHeight("MasterData1", 330));

        QVERIFY(d.isModified());
        d.grab().save(QCoreApplication::applicationDirPath() + "/report-designer-edited.png");
        d.refreshPreview();
        // The items are copied before saving, so they are what the designer showed while it was
        // still modified.
        const QList<ReportObject> shown = d.pageView()->page().items;
        QVERIFY2(d.save(&error), qPrintable(error));
        QVERIFY(!d.isModified());

        // Loaded again and printed with the same data, the page is the one the designer showed.
        Report again;
        QVERIFY(loadWithData(again, m_path, &list, &g));
        again.deleteVariable("GName");
        again.addVariable("VAR", "GName", Report::quote("강서 태권도"));
        again.deleteVariable("TEL");
        again.addVariable("VAR", "TEL", Report::quote("02-555-0100"));
        again.prepare();
        QCOMPARE(again.pages().first().items, shown);
        // Besides equal items, the two pages must render to equal images at the same setting.
        QCOMPARE(ReportRenderer::image(again.pages().first(), 48), ReportRenderer::image(d.pageView()->page(), 48));
        QVERIFY(again.pages().first().item("Picture1"));
        // The blue replacement was undone, so the printed logo is the first, green one.
        QCOMPARE(again.pages().first().item("Picture1")->picture.image().pixelColor(10, 10), QColor(0, 128, 0));
        QVERIFY(!again.pages().first().item("memLatest"));
        // ttlGym's text is built from the GName value followed by fixed text.
        QCOMPARE(again.pages().first().item("ttlGym")->text, QStringLiteral("강서 태권도 체력평가"));
    }

    // A shared template keeps its own variable values: saving never writes the print's.
    void savingKeepsTheTemplatesVariables()
    {
        // The file's bytes and parsed layout are taken before any change, to compare against what
        // the designer writes.
        const QByteArray original = readFile(m_path);
        ReportLayout before;
        QVERIFY(ReportLayout::load(m_path, before).ok());
        Report r;
        QVERIFY(r.load(m_path).ok());
        // Every template variable gets this print's value, URL included, which is why "gangseo" is
        // also searched for below.
        for (const auto &[name, value] : QList<QPair<QString, QString>>{
                 {"GName", "강서 태권도"}, {"MeasureDate", "2024-05-02"}, {"TEL", "[TEL:02-555-0100]"}, {"URL", "(http://www.gangseo.kr)"}}) {
            r.deleteVariable(name);
            r.addVariable("VAR", name, Report::quote(value));
        }
        ReportDesigner d(&r);
        QVERIFY(d.select("ttlDate"));
        // A small move gives the save something to write, so the file must differ from the
        // original.
        QVERIFY(d.moveSelected(-10, 0));
        // The live page shows this print's values.
        d.refreshPreview();
        QVERIFY(d.pageView()->page().item("ttlGym")->text.contains("강서 태권도"));
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));

        // The file changes, yet none of the print's values reach it; its categories stay equal to
        // the template's own.
        const QByteArray saved = readFile(m_path);
        QVERIFY(saved != original);
        for (const char *value : {"강서 태권도", "2024-05-02", "02-555-0100", "gangseo"})
            QVERIFY2(!saved.contains(value), value);
        ReportLayout after;
        QVERIFY(ReportLayout::load(m_path, after).ok());
        QCOMPARE(after.categories, before.categories);
        QCOMPARE(after.findObject("ttlDate")->rect.left(), before.findObject("ttlDate")->rect.left() - 10);
        // The report itself goes on printing with the values of this print.
        QCOMPARE(r.variableExpression("GName"), Report::quote("강서 태권도"));
    }

    // A snapshot is kept after every successful step. Undo must then walk back through the
    // snapshots exactly, and redo forward through them again.
    void undoAndRedoEveryStep()
    {
        Report r;
        QVERIFY(r.load(m_path).ok());
        ReportDesigner d(&r);
        const ReportLayout start = d.layout();
        QList<ReportLayout> states{start};

        for (int kind : {int(ReportObject::Kind::CrossTab), int(ReportObject::Kind::RichText), int(ReportObject::Kind::Line)}) {
            QVERIFY(!d.addObject(kind, "MasterData1", QPointF(20, 200)).isEmpty());
            states << d.layout();
        }
        // An unknown band gives an empty name and pushes no undo step, so no snapshot is added.
        QVERIFY(d.addObject(int(ReportObject::Kind::Text), "NoSuchBand", QPointF()).isEmpty());
        QVERIFY(d.select("memBox"));
        QVERIFY(d.moveSelected(5, 6));
        states << d.layout();
        QVERIFY(d.propertyModel()->setProperty("penWidth", 4));
        states << d.layout();
        QVERIFY(d.select("Line1"));
        QVERIFY(d.deleteSelected());
        states << d.layout();
        QVERIFY(d.setBandHeight("DetailData1", 40));
        states << d.layout();
        // Three adds, one move, one pen width, one delete and one band height make 7 steps. states
        // holds 8 entries, because the start has no step of its own.
        QCOMPARE(d.undoStack()->count(), int(states.size()) - 1);

        // Undo starts at the second-last snapshot, since the last one is the current layout.
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            d.undoStack()->undo();
            QVERIFY2(d.layout() == states[i], qPrintable(QString::number(i)));
        }
        // Having undone back to the start, the designer counts as unmodified again.
        QVERIFY(!d.isModified());
        QVERIFY(d.layout() == start);
        for (int i = 1; i < states.size(); ++i) {
            d.undoStack()->redo();
            QVERIFY2(d.layout() == states[i], qPrintable(QString::number(i)));
        }
        // After undo the selection and the property table follow the layout, and editing goes on.
        d.undoStack()->undo(); // band height
        // Undoing the delete brings Line1 back selected, with the property table on it.
        d.undoStack()->undo(); // the delete: the line is back, chosen
        QVERIFY(d.layout().findObject("Line1"));
        QCOMPARE(d.selectedObject(), QStringLiteral("Line1"));
        QCOMPARE(d.propertyModel()->object()->name, QStringLiteral("Line1"));
        QVERIFY(d.select("Line1"));
        // A new edit after undo drops the steps that could have been redone; QUndoStack does this
        // whenever it pushes a command.
        QVERIFY(d.propertyModel()->setProperty("penColor", "#ff0000"));
        QCOMPARE(d.layout().findObject("Line1")->penColor, QColor(Qt::red));
        QVERIFY(!d.undoStack()->canRedo());
    }

    // The templates the program ships open in the designer and, saved without edits, read back equal.
    void shippedTemplatesSaveUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("assessment") << "PAPS.fr3";
        QTest::newRow("card per member") << "신체발달카드표_원생별.fr3";
        QTest::newRow("card per item") << "신체발달카드표.fr3";
    }
    // The shipped template is copied from the program's resources, beside the fixtures, and made
    // writable. It is then opened at zoom 1, and its first object must be selectable and drawn
    // with a non-empty rect.
    void shippedTemplatesSaveUnchanged()
    {
        QFETCH(QString, file);
        const QString path = m_dir.filePath(file);
        QFile::remove(path);
        QVERIFY(QFile::copy(fixture("../../../resources/paps/" + file), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Report r;
        QVERIFY(r.load(path).ok());
        const ReportLayout original = r.layout();
        ReportDesigner d(&r);
        d.canvas()->setZoom(1);
        QVERIFY(d.select(original.bands.first().objects.first().name));
        QVERIFY(!d.canvas()->objectRect(original.bands.first().objects.first().name).isEmpty());
        // A move followed by its undo must leave the designer unmodified.
        QVERIFY(d.moveSelected(1, 0));
        d.undoStack()->undo();
        QVERIFY(!d.isModified());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.grab().save(QCoreApplication::applicationDirPath() + "/report-designer-" + QTest::currentDataTag() + ".png");
        QString error;
        // Saving without edits must write a file that parses back to a layout equal to the one
        // first loaded.
        QVERIFY2(d.save(&error), qPrintable(error));
        ReportLayout again;
        QVERIFY(ReportLayout::load(path, again).ok());
        QVERIFY(again == original);
    }

    void cannotSaveAResource()
    {
        Report r;
        // This report is loaded from an XML string and has no file behind it, so a save must fail
        // with a reason.
        QVERIFY(r.loadFromXml("<report><band type=\"title\" name=\"T\" height=\"10\"/></report>").ok());
        ReportDesigner d(&r);
        QString error;
        QVERIFY(!d.save(&error));
        QVERIFY(!error.isEmpty());
    }

    void handlerErrorsShowInTheDesigner()
    {
        Report r;
        QVERIFY(r.load(m_path).ok());
        // The handler throws during the preview the designer makes on opening. The designer shows
        // no pages and reports the exception text in its status.
        r.setBeforePrint([](Report &) { throw std::runtime_error("연결 끊김"); });
        ReportDesigner d(&r);
        QCOMPARE(d.previewPageCount(), 0);
        QVERIFY(d.statusText().contains("연결 끊김"));
    }

    void closingAsksAboutUnsavedEdits()
    {
        // One recorder serves all three designers; its entries build up across the blocks until
        // clear() is called.
        RecordingMessageService boxes;
        const QByteArray original = readFile(m_path);
        {
            Report r;
            QVERIFY(r.load(m_path).ok());
            ReportDesigner d(&r);
            QVERIFY(d.select("ttlGym"));
            QVERIFY(d.propertyModel()->setProperty("top", 5));
            boxes.answers = {false};
            // Answering the question with false closes without saving, so the file keeps its
            // original bytes.
            d.reject();
            QCOMPARE(boxes.entries.size(), 1);
            QCOMPARE(boxes.last().kind, MessageService::Kind::Question);
            QCOMPARE(boxes.last().text, QStringLiteral("바뀐 내용을 저장할까요?"));
            QCOMPARE(readFile(m_path), original);
        }
        {
            Report r;
            QVERIFY(r.load(m_path).ok());
            ReportDesigner d(&r);
            QVERIFY(d.select("ttlGym"));
            QVERIFY(d.propertyModel()->setProperty("top", 5));
            boxes.answers = {true};
            // Answering true saves before closing, so a fresh load sees the new top.
            d.reject();
            Report again;
            QVERIFY(again.load(m_path).ok());
            QCOMPARE(again.object("ttlGym").top(), 5.0);
        }
        // A file that cannot be written keeps the designer open and says so.
        {
            Report r;
            QVERIFY(r.load(m_path).ok());
            // The file name now points into a folder that does not exist, so the save asked for on
            // closing fails.
            r.setFileName(m_dir.filePath("no/such/folder/PAPS.fr3"));
            ReportDesigner d(&r);
            // The designer is shown so that isVisible can tell whether the failed save kept it
            // open.
            d.show();
            QVERIFY(d.select("ttlGym"));
            QVERIFY(d.propertyModel()->setProperty("top", 7));
            boxes.clear();
            boxes.answers = {true};
            // With yes answered but the save failed, the designer shows an error and stays open.
            // Answering no on the next close lets it close.
            d.reject();
            QVERIFY(d.isVisible());
            QCOMPARE(boxes.last().kind, MessageService::Kind::Error);
            boxes.answers = {false};
            d.reject();
            QVERIFY(!d.isVisible());
        }
    }

    void opensModally()
    {
        Report r;
        QVERIFY(r.load(m_path).ok());
        // The zero timer runs from inside the modal loop that showDesigner enters, where the
        // designer is the active modal widget.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->reject(); // unchanged: closes without asking
        });
        // showDesigner returns the dialog's result, here Rejected.
        QCOMPARE(r.showDesigner(), int(QDialog::Rejected));
    }

    // Both redo keys redo, whichever the platform calls its own.
    void redoKeys_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    }
    // The window is shown and made active so the key clicks reach its shortcuts.
    void redoKeys()
    {
        QFETCH(QKeyCombination, key);
        Report r;
        QVERIFY(r.load(m_path).ok());
        ReportDesigner d(&r);
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(d.select("memBox"));
        QVERIFY(d.moveSelected(7, 0));
        const ReportLayout moved = d.layout();
        // Ctrl+Z undoes the move. Either redo key must then bring it back and leave nothing to
        // redo.
        QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!(d.layout() == moved));
        QTest::keyClick(&d, key.key(), key.keyboardModifiers());
        QVERIFY(d.layout() == moved);
        QVERIFY(!d.undoStack()->canRedo());
    }

    // A band of each kind the format has: added where that kind prints, printed with what is put
    // in it, saved and read back, removed with its objects, and every step undone.
    void bandsOfEveryKind_data()
    {
        // Each row gives the band type, the name the designer should give it, and the index it
        // should land at among the four bands. Detail and Summary both go to 3, after DetailData1,
        // and the page footer becomes PageFooter2 at 4 because PageFooter1 is taken.
        QTest::addColumn<ReportBand::Type>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position"); // among ReportTitle1, MasterData1, DetailData1, PageFooter1
        QTest::newRow("page header") << ReportBand::Type::PageHeader << "PageHeader1" << 0;
        QTest::newRow("title") << ReportBand::Type::Title << "Title1" << 1;
        QTest::newRow("detail") << ReportBand::Type::Detail << "Detail1" << 3;
        QTest::newRow("summary") << ReportBand::Type::Summary << "Summary1" << 3;
        QTest::newRow("page footer") << ReportBand::Type::PageFooter << "PageFooter2" << 4;
    }
    void bandsOfEveryKind()
    {
        QFETCH(ReportBand::Type, type);
        QFETCH(QString, name);
        QFETCH(int, position);
        Report r;
        DataSet list = memberList();
        DataSet g = growth();
        QVERIFY(loadWithData(r, m_path, &list, &g));
        ReportDesigner d(&r);
        // The tester checks the tree model's insert and remove signals while the band is added,
        // removed and brought back.
        QAbstractItemModelTester tester(d.treeModel());
        const ReportLayout start = d.layout();

        QCOMPARE(d.addBand(type), name);
        QCOMPARE(d.layout().bands.size(), start.bands.size() + 1);
        QCOMPARE(d.layout().bands[position].name, name);
        QCOMPARE(d.layout().bands[position].type, type);
        QCOMPARE(d.treeModel()->index(position, 0).data().toString(), name);
        // The new text object's name is returned. It is given text, so the reprint can show
        // whether the band prints.
        const QString text = d.addObject(int(ReportObject::Kind::Text), name, QPointF(10, 2));
        QVERIFY(d.select(text));
        QVERIFY(d.propertyModel()->setProperty("text", QStringLiteral("새 밴드의 글")));
        d.refreshPreview();
        QVERIFY(d.previewPageCount() > 0);
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        Report again;
        QVERIFY(loadWithData(again, m_path, &list, &g));
        QCOMPARE(again.layout().bands[position].type, type);
        QCOMPARE(again.layout().bands[position].findObject(text)->text, QStringLiteral("새 밴드의 글"));
        again.prepare();
        // The text counts as printed if it appears on any page, since a summary or a detail band
        // may not print on the first one.
        bool printed = false;
        for (const ReportPage &p : again.pages())
            printed = printed || p.texts().contains(QStringLiteral("새 밴드의 글"));
        QVERIFY(printed);

        // Removing the band takes its objects with it, and a second removal is refused. The first
        // undo restores the band as it was.
        const ReportLayout withBand = d.layout();
        QVERIFY(d.removeBand(name));
        QVERIFY(!d.layout().findBand(name));
        QVERIFY(!d.layout().findObject(text));
        QVERIFY(!d.removeBand(name));
        d.undoStack()->undo();
        QVERIFY(d.layout() == withBand);
        // Undoing everything, the band's addition included, returns to the layout the designer
        // opened with.
        while (d.undoStack()->canUndo())
            d.undoStack()->undo();
        QVERIFY(d.layout() == start);
    }

    // Removing a master band leaves its sub-detail printing on its own, not pointing at nothing.
    void removingAMasterFreesItsDetail()
    {
        // DetailData1's master was MasterData1. After the removal its master is empty, and the
        // saved file must still load.
        Report r;
        QVERIFY(r.load(m_path).ok());
        ReportDesigner d(&r);
        QVERIFY(d.removeBand("MasterData1"));
        QCOMPARE(d.layout().findBand("DetailData1")->master, QString());
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        ReportLayout back;
        // load is called a second time only to build the failure message from its result.
        QVERIFY2(ReportLayout::load(m_path, back).ok(), qPrintable(ReportLayout::load(m_path, back).text()));
    }

    // The template's own variables are edited (categories, names, expressions) with undo, saved as
    // edited, while the preview keeps showing the values of the print that opened the designer.
    void variablesEditedWithUndo()
    {
        // The report holds this print's value for GName, yet the designer lists the template's own
        // expression. The template has a single category.
        Report r;
        QVERIFY(r.load(m_path).ok());
        r.deleteVariable("GName");
        QVERIFY(r.addVariable("VAR", "GName", Report::quote("강서 태권도")));
        ReportDesigner d(&r);
        QCOMPARE(d.variables().size(), 1);
        QCOMPARE(d.variables().first().variables.first().expression, QStringLiteral("'샘플 체육관'"));
        QList<QList<ReportVariableCategory>> states{d.variables()};

        QVERIFY(d.addCategory(QStringLiteral("학교")));
        states << d.variables();
        QVERIFY(d.addVariable(QStringLiteral("학교"), QStringLiteral("School"), QStringLiteral("'한빛초'")));
        states << d.variables();
        // setVariable takes the old name, then the new name and expression. Renaming "count" to
        // "Count" is allowed, though names are otherwise compared case-insensitively.
        QVERIFY(d.setVariable(QStringLiteral("count"), QStringLiteral("Count"), QStringLiteral("12")));
        states << d.variables();
        QVERIFY(d.setVariable(QStringLiteral("TEL"), QStringLiteral("Phone"), QStringLiteral("'02-1'")));
        states << d.variables();
        QVERIFY(d.removeVariable(QStringLiteral("MeasureDate")));
        states << d.variables();
        QVERIFY(d.renameCategory(QStringLiteral("학교"), QStringLiteral("소속")));
        states << d.variables();

        // Refused: names taken (case ignored), empty names, unknown ones; nothing changes.
        const int steps = d.undoStack()->count();
        QVERIFY(!d.addVariable(QStringLiteral("소속"), QStringLiteral("gname"), QStringLiteral("1")));
        QCOMPARE(d.statusText(), QStringLiteral("변수 \"gname\"이(가) 이미 있습니다."));
        QVERIFY(!d.setVariable(QStringLiteral("School"), QStringLiteral("  "), QStringLiteral("1")));
        QVERIFY(!d.addCategory(QStringLiteral("var")));
        QVERIFY(!d.removeVariable(QStringLiteral("NoSuch")));
        QCOMPARE(d.undoStack()->count(), steps);
        QCOMPARE(d.variables(), states.last());

        // An edit in the variable table goes the same way.
        auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("variables"));
        QVERIFY(tree);
        QTreeWidgetItem *school = tree->findItems(QStringLiteral("School"), Qt::MatchRecursive).value(0);
        QVERIFY(school);
        school->setText(1, QStringLiteral("'새빛초'"));
        states << d.variables();
        // Index 1 is the renamed category, whose first variable is School.
        QCOMPARE(states.last()[1].variables.first().expression, QStringLiteral("'새빛초'"));

        // The preview still shows the print's GName, not the template's value.
        d.refreshPreview();
        QVERIFY(d.pageView()->page().item("ttlGym")->text.contains(QStringLiteral("강서 태권도")));
        // The variables tab is made current only for the screenshot.
        for (auto *tabs : d.findChildren<QTabWidget *>())
            if (tabs->count() == 2 && tabs->tabText(1) == QStringLiteral("변수"))
                tabs->setCurrentIndex(1);
        d.show();
        d.grab().save(QCoreApplication::applicationDirPath() + "/report-designer-variables.png");
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        // The file holds the edited categories, and never the print's value.
        ReportLayout saved;
        QVERIFY(ReportLayout::load(m_path, saved).ok());
        QCOMPARE(saved.categories, states.last());
        QVERIFY(!readFile(m_path).contains("강서 태권도"));

        // Each undo must restore the variables and rebuild the table with one top-level row per
        // category.
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            d.undoStack()->undo();
            QCOMPARE(d.variables(), states[i]);
            QCOMPARE(tree->topLevelItemCount(), int(states[i].size()));
        }
        // After undoing everything, one redo brings back the first step, the added category.
        d.undoStack()->redo();
        QCOMPARE(d.variables(), states[1]);
    }

    // Numbers are written on a 0.01 grid of the layout's unit, however the edits added up.
    void numbersRoundedToHundredths_data()
    {
        // Worked cases: 30.6 plus 0.1 three times is 30.900000000000006 in binary, written 30.9.
        // 12.3456 with 0.0049 added is written 12.35. 40 less 0.004 is 39.996, written 40.
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("written");
        QTest::newRow("tenths that do not add up in binary") << QList<double>{0.1, 0.1, 0.1} << 30.6 << "30.9";
        QTest::newRow("more places than kept") << QList<double>{0.0049} << 12.3456 << "12.35";
        QTest::newRow("whole") << QList<double>{-0.004} << 40.0 << "40";
    }
    void numbersRoundedToHundredths()
    {
        QFETCH(QList<double>, moves);
        QFETCH(double, left);
        QFETCH(QString, written);
        Report r;
        QVERIFY(r.load(m_path).ok());
        ReportDesigner d(&r);
        QVERIFY(d.select("memBox"));
        QVERIFY(d.propertyModel()->setProperty("left", left));
        for (double dx : moves)
            QVERIFY(d.moveSelected(dx, 0));
        // The designer shows what it will write.
        QCOMPARE(QString::number(d.layout().findObject("memBox")->rect.left(), 'g', QLocale::FloatingPointShortest), written);
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        const QByteArray file = readFile(m_path);
        // The slice runs from the name attribute to the end of its element, so left is looked for
        // after the name.
        const int at = file.indexOf("name=\"memBox\"");
        QVERIFY(at > 0);
        const QByteArray element = file.mid(at, file.indexOf('>', at) - at);
        QVERIFY2(element.contains("left=\"" + written.toUtf8() + "\""), element.constData());
        // Any quoted number with three or more decimal places anywhere in the file fails the test.
        QVERIFY2(!QRegularExpression(QStringLiteral("\"-?\\d+\\.\\d{3,}\"")).match(QString::fromUtf8(file)).hasMatch(),
                 "a number with more than two places");
    }

    // A save that fails says so in a box naming the file and its folder, and why.
    void saveFailureNamesFileAndFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("why");
        QTest::newRow("folder gone") << "gone" << QStringLiteral("폴더가 없습니다.");
        QTest::newRow("a folder in the file's place") << "dir" << QStringLiteral("같은 이름의 폴더가 있습니다.");
        if (geteuid() != 0) // root writes anywhere
            QTest::newRow("folder not writable") << "readonly" << QStringLiteral("폴더에 쓸 권한이 없습니다.");
    }
    // Each case breaks the folder after the edit but before the save. The folder is removed, or
    // the file is replaced by a folder of the same name, or the folder is left readable but not
    // writable.
    void saveFailureNamesFileAndFolder()
    {
        QFETCH(QString, how);
        QFETCH(QString, why);
        RecordingMessageService boxes;
        const QString folder = m_dir.filePath("forms-" + how);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/신체발달카드표.fr3";
        QVERIFY(QFile::copy(m_path, file));
        Report r;
        QVERIFY(r.load(file).ok());
        ReportDesigner d(&r);
        d.show();
        QVERIFY(d.select("memBox"));
        QVERIFY(d.moveSelected(3, 0));
        if (how == "gone")
            QVERIFY(QDir(folder).removeRecursively());
        else if (how == "dir")
            QVERIFY(QFile::remove(file) && QDir().mkpath(file));
        else
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QPushButton *save = saveButton(d);
        QVERIFY(save);
        save->click();
        // Write permission is restored before any check can fail and return, so the temporary
        // folder can still be cleaned up.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(boxes.entries.size(), 1);
        QCOMPARE(boxes.last().kind, MessageService::Kind::Error);
        // The box names the file, then its folder in native separators, then the reason; the
        // status line gives only the first sentence.
        QCOMPARE(boxes.last().text, QStringLiteral("양식을 저장하지 못했습니다.\n파일: 신체발달카드표.fr3\n폴더: %1\n%2")
                                        .arg(QDir::toNativeSeparators(folder), why));
        QCOMPARE(d.statusText(), QStringLiteral("양식을 저장하지 못했습니다."));
        // The failed save keeps the designer modified, so the edit is not lost.
        QVERIFY(d.isModified());
    }

    // On a full disk the save says why, the template stays byte for byte (the next print reads it) and
    // nothing is left beside it; the designer keeps the change for another try, which then goes through.
    void fullDiskKeepsTemplate_data()
    {
        QTest::addColumn<qint64>("room");
        // The data rows leave 0 bytes or 4096 bytes free on the full disk.
        QTest::newRow("no room") << qint64(0);
        QTest::newRow("room for a part") << qint64(4096);
    }
    void fullDiskKeepsTemplate()
    {
        QFETCH(qint64, room);
        FullDisk disk;
        REQUIRE_FULL_DISK(disk);
        RecordingMessageService boxes;
        const QString file = disk.filePath(QStringLiteral("PAPS.fr3"));
        QVERIFY(QFile::copy(QStringLiteral(ZARQ2_RESOURCES "/paps/PAPS.fr3"), file));
        const QByteArray original = readFile(file);
        // The template is larger than the free room plus 4096 bytes, so a write cannot finish even
        // with part of it fitting.
        QVERIFY(original.size() > room + 4096);
        Report r;
        QVERIFY(r.load(file).ok());
        ReportDesigner d(&r);
        d.show();
        QVERIFY(d.select("lblTitle"));
        QVERIFY(d.moveSelected(3, 0));
        QPushButton *save = saveButton(d);
        QVERIFY(save);

        // The disk is filled only after the template is loaded and edited, so only the save meets
        // the lack of room.
        QVERIFY(disk.fill(room));
        save->click();
        QCOMPARE(boxes.entries.size(), 1);
        QCOMPARE(boxes.last().kind, MessageService::Kind::Error);
        QCOMPARE(boxes.last().text, QStringLiteral("양식을 저장하지 못했습니다.\n파일: PAPS.fr3\n폴더: %1\n디스크 공간이 부족합니다.")
                                        .arg(QDir::toNativeSeparators(disk.path())));
        QCOMPARE(d.statusText(), QStringLiteral("양식을 저장하지 못했습니다."));
        QVERIFY(d.isModified());
        // The file keeps its bytes, nothing else is left in the folder, and another report can
        // still load it.
        QCOMPARE(readFile(file), original);
        QCOMPARE(disk.names(), QStringList{"PAPS.fr3"});
        Report next;
        QVERIFY(next.load(file).ok());

        // With room freed, the same button saves. The 3-unit move reaches the file within the 0.01
        // grid.
        disk.release();
        save->click();
        QCOMPARE(d.statusText(), QStringLiteral("저장했습니다."));
        QVERIFY(!d.isModified());
        ReportLayout before, saved;
        QVERIFY(ReportLayout::fromXml(original, before).ok());
        QVERIFY(ReportLayout::load(file, saved).ok());
        QVERIFY(qAbs(saved.findObject("lblTitle")->rect.left() - before.findObject("lblTitle")->rect.left() - 3) < 0.01);
        QCOMPARE(disk.names(), QStringList{"PAPS.fr3"});
    }

private:
    // Returns the first push button labelled 저장, or null when there is none.
    static QPushButton *saveButton(const ReportDesigner &d)
    {
        for (auto *b : d.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("저장"))
                return b;
        return nullptr;
    }

    // The template with the datasets the fitness prints give it.
    static bool loadWithData(Report &r, const QString &path, DataSet *list, DataSet *growth)
    {
        // When the load fails, no data sets are set and the caller gets false.
        if (!r.load(path).ok())
            return false;
        r.setDataSet("dsDateBodyList", list);
        r.setDataSet("dsGrowth", growth);
        return true;
    }

    // One member, m1, with a height column, under the field names the shipped template reads.
    static DataSet memberList()
    {
        DataSet list;
        list.addField("성명");
        list.addField("CLASS");
        list.addField("uid");
        list.addField("키", QMetaType::Double);
        list.appendRow({QStringLiteral("김민준"), "class 1", "m1", 131.25});
        return list;
    }

    // A file that cannot be opened reads as an empty array, which then fails any byte comparison.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Removed with the test object at the end of the run.
    QTemporaryDir m_dir;
    // Set by init() to the working copy of the template.
    QString m_path;
};

// QTEST_MAIN creates a QApplication when the test links Qt Widgets, which the designer dialogs
// need.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
