/*
 * Builds a fixed-geometry questionnaire of four axis columns, each with ten two-option radio
 * items, shows the selected member in the header, and turns the checked options into a result.
 * Answers are read back by finding each radio button through its object name. They are scored with
 * weights read from DM's conmorvelta connection, then copied into hidden labels and onto the
 * result sheet. Both print buttons hand their sheets to optional preview hooks kept in
 * function-local statics, and fall back to the sheet's own preview when none is set. A
 * context-menu action repaints the first pole picture in two colours.
 */
#include "tfmcmbti.h"
#include "personalityresources.h"
#include "tdm.h"
#include "tmember.h"
#include "trptmbti.h"
#include "trptmquestions.h"
#include <QButtonGroup>
#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace {
const QColor Face(232, 231, 226);
const QColor NumberSquare(255, 192, 128);
// These are pixel x positions on the 734-wide form: the left edges of the four axis columns, then
// for each axis the positions of its two pole pictures.
const int ColumnX[4] = {29, 181, 333, 485};
const int IconX[4][2] = {{73, 131}, {224, 286}, {377, 436}, {529, 586}};
const int HeaderHeight = 45;

// The hook lives in a function-local static, so it is created on first use and shared by every
// screen; SetPreviewHooks replaces it.
TfmcMbti::MbtiPreview &mbtiPreview()
{
    static TfmcMbti::MbtiPreview hook;
    return hook;
}
TfmcMbti::QuestionsPreview &questionsPreview()
{
    static TfmcMbti::QuestionsPreview hook;
    return hook;
}

QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Loads a picture from the compiled personality resources and scales it to fit within size by
// size; a missing name gives an empty picture.
QPixmap picture(const QString &name, int size)
{
    QImage im(QStringLiteral(":/personality/%1.png").arg(name));
    return QPixmap::fromImage(im.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
}

TfmcMbti::TfmcMbti(QWidget *parent)
    : TfmMemberBase(parent)
{
    initPersonalityResources();
    setObjectName(QStringLiteral("fmcMbti"));
    setWindowTitle(QStringLiteral("우리아이 성격심리"));
    // The widgets must exist before FormCreate, which finds the pole-2 options by their names.
    buildDesign();
    FormCreate();
}

TfmcMbti::~TfmcMbti() = default;

void TfmcMbti::FormCreate()
{
    ResetAnswers();
}

void TfmcMbti::buildDesign()
{
    resize(734, 613);
    setFont(pixelFont(QStringLiteral("굴림"), 13));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Face);
    setPalette(pal);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlHeader"));
    // This geometry is kept in step with the window size by resizeEvent, since the form uses no
    // layout.
    m_header->setGeometry(0, 0, width(), HeaderHeight);
    m_header->setAutoFillBackground(true);
    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, Face);
    m_header->setPalette(hp);

    lblTitle = new QLabel(QStringLiteral("우리아이 성격심리"), m_header);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(pixelFont(QStringLiteral("휴먼모음T"), 27, true));
    lblTitle->setGeometry(12, 0, 236, HeaderHeight);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lblUName = new QLabel(m_header);
    lblUName->setObjectName(QStringLiteral("lblUName"));
    lblUName->setFont(pixelFont(QStringLiteral("휴먼모음T"), 20, true));
    lblUName->setGeometry(249, 0, 480, HeaderHeight);
    lblUName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A thin rule keeps the header apart from the items, both being the same colour.
    m_headerRule = new QFrame(m_header);
    m_headerRule->setObjectName(QStringLiteral("lnHeader"));
    m_headerRule->setFrameShape(QFrame::HLine);
    m_headerRule->setFrameShadow(QFrame::Sunken);
    m_headerRule->setGeometry(0, HeaderHeight - 2, width(), 2);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pnlBody"));
    m_body->setGeometry(0, HeaderHeight, width(), height() - HeaderHeight);

    for (int a = 1; a <= 4; ++a) {
        for (int p = 1; p <= 2; ++p) {
            const QChar letter = MbtiScoring::letter(a, p);
            auto *icon = new QLabel(m_body);
            // The pictures are named Image1 to Image8 in axis order, pole 1 before pole 2. Only
            // the first is kept in a member, for Button3Click.
            icon->setObjectName(QStringLiteral("Image%1").arg((a - 1) * 2 + p));
            icon->setGeometry(IconX[a - 1][p - 1], 20, 40, 40);
            // The file name is pole- plus the lower-case letter, for example pole-e.
            icon->setPixmap(picture(QStringLiteral("pole-") + letter.toLower(), 40));
            icon->setToolTip(MbtiScoring::caption(a, p));
            if (a == 1 && p == 1)
                Image1 = icon;
        }
        for (int n = 1; n <= MbtiScoring::ItemCount; ++n) {
            auto *cell = new QFrame(m_body);
            cell->setObjectName(QStringLiteral("pnlItem%1_%2").arg(a).arg(n));
            // Rows are 34 pixels apart but 35 high, so neighbouring cells overlap by one pixel;
            // item 10 starts at 60 + 34*9 = 366.
            cell->setGeometry(ColumnX[a - 1], 60 + 34 * (n - 1), 154, 35);
            cell->setFrameShape(QFrame::StyledPanel);
            cell->setFrameShadow(QFrame::Raised);

            auto *number = new QLabel(QString::number(n), cell);
            number->setObjectName(QStringLiteral("lblNo%1_%2").arg(a).arg(n));
            number->setGeometry(3, 3, 29, 29);
            number->setAlignment(Qt::AlignCenter);
            number->setFont(pixelFont(QStringLiteral("굴림"), 16, true));
            number->setAutoFillBackground(true);
            QPalette np = number->palette();
            np.setColor(QPalette::Window, NumberSquare);
            number->setPalette(np);

            // There is one exclusive group per item, parented to its cell, so checking one option
            // unchecks the other.
            auto *group = new QButtonGroup(cell);
            group->setExclusive(true);
            for (int p = 1; p <= 2; ++p) {
                const QChar letter = MbtiScoring::letter(a, p);
                auto *option = new QRadioButton(MbtiScoring::caption(a, p), cell);
                // Names such as e1 or i10 are what Option searches for; answer reading depends on
                // them.
                option->setObjectName(letter.toLower() + QString::number(n));
                option->setGeometry(p == 1 ? 38 : 96, 3, 57, 29);
                // The button id is the pole, but answers are read through the names, not the ids.
                group->addButton(option, p);
            }
        }
    }

    Button1 = new QPushButton(QStringLiteral("설문지인쇄"), m_body);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(29, 423, 110, 34);
    Button1->setIcon(picture(QStringLiteral("printer"), 22));
    Button2 = new QPushButton(QStringLiteral("결과보기"), m_body);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(528, 423, 110, 34);
    Button2->setIcon(picture(QStringLiteral("result"), 22));
    for (QPushButton *b : {Button1, Button2}) {
        b->setIconSize(QSize(22, 22));
        b->setLayoutDirection(Qt::RightToLeft); // the picture to the right of the caption
        b->setFont(pixelFont(QStringLiteral("굴림"), 13, true));
    }
    connect(Button1, &QPushButton::clicked, this, &TfmcMbti::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmcMbti::Button2Click);

    // The screen has no button for the two-colour icon; its context menu offers it.
    actButton3 = new QAction(QStringLiteral("아이콘 두 색으로 바꾸기"), this);
    actButton3->setObjectName(QStringLiteral("actButton3"));
    connect(actButton3, &QAction::triggered, this, &TfmcMbti::Button3Click);
    addAction(actButton3);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The last result, for whoever reads the screen's labels; never shown.
    auto hidden = [this](const QString &name) {
        auto *label = new QLabel(m_body);
        label->setObjectName(name);
        label->hide();
        return label;
    };
    // r1 to r8 hold the pole sums axis by axis (r1 for E, r2 for I, and so on), w1 to w4 the
    // scores and the l labels the letters; Score fills them.
    for (int i = 0; i < 8; ++i)
        r[i] = hidden(QStringLiteral("r%1").arg(i + 1));
    for (int i = 0; i < 4; ++i)
        w[i] = hidden(QStringLiteral("w%1").arg(i + 1));
    const char *letterNames[4] = {"l1", "L2", "L3", "L4"};
    for (int i = 0; i < 4; ++i)
        l[i] = hidden(QString::fromLatin1(letterNames[i]));
}

void TfmcMbti::resizeEvent(QResizeEvent *event)
{
    TfmMemberBase::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), HeaderHeight);
    m_headerRule->setGeometry(0, HeaderHeight - 2, width(), 2);
    m_body->setGeometry(0, HeaderHeight, width(), qMax(0, height() - HeaderHeight));
    // The name label keeps at least 200 pixels even when the window is too narrow to give it that
    // much.
    lblUName->setFixedWidth(qMax(200, width() - lblUName->x() - 8));
}

void TfmcMbti::SetUid(const QString &Uid)
{
    {
        // The member object is released at the end of this block, before the answers are reset.
        auto member = std::make_unique<TMember>();
        member->LoadMember(Uid);
        FMemberName = member->FUName;
        const QDate birth = member->BirthDate();
        // An invalid birth date leaves FBirthDate null and the date in the caption blank.
        FBirthDate = birth.isValid() ? QDateTime(birth, QTime(0, 0)) : QDateTime();
        const QString birthText = birth.isValid() ? birth.toString(QStringLiteral("yyyy.MM.dd")) : QString();
        lblUName->setText(QStringLiteral("성명:") + FMemberName + QStringLiteral(" 성별:") + member->FSex
                          + QStringLiteral(" 생년월일:") + birthText);
    }
    // Every newly chosen member starts from the pole-2 defaults.
    ResetAnswers();
}

void TfmcMbti::ResetAnswers()
{
    // Checks the pole-2 option of each of the 40 items, and its group unchecks pole 1.
    for (int a = 1; a <= 4; ++a)
        for (int n = 1; n <= MbtiScoring::ItemCount; ++n)
            if (QRadioButton *o = Option(MbtiScoring::letter(a, 2), n))
                o->setChecked(true);
}

QRadioButton *TfmcMbti::Option(QChar letter, int item) const
{
    int axis = 0, pole = 0;
    // An unknown letter or an item outside 1 to 10 gives null, and callers skip it.
    if (!MbtiScoring::poleOfLetter(letter, &axis, &pole) || item < 1 || item > MbtiScoring::ItemCount)
        return nullptr;
    const QString name = letter.toLower() + QString::number(item);
    // The match is by name, ignoring case, among all radio buttons of the body.
    for (QRadioButton *o : m_body->findChildren<QRadioButton *>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

MbtiScoring::Answers TfmcMbti::Answers() const
{
    // An item whose options cannot be found keeps pole 2.
    MbtiScoring::Answers answers = MbtiScoring::secondPoleAnswers();
    for (int a = 1; a <= 4; ++a)
        for (int n = 1; n <= MbtiScoring::ItemCount; ++n)
            for (int p = 1; p <= 2; ++p)
                if (QRadioButton *o = Option(MbtiScoring::letter(a, p), n); o && o->isChecked())
                    answers[a - 1][n - 1] = p;
    return answers;
}

MbtiResult TfmcMbti::Score()
{
    MbtiScoring scoring;
    // Weights are read again on each call; a db::DbError from a failing statement passes up
    // through Score and Button2Click.
    scoring.LoadWeights(DM->conmorvelta);
    FResult = scoring.Score(Answers());
    for (int a = 0; a < 4; ++a) {
        // The result is also kept in FResult.
        r[2 * a]->setText(QString::number(FResult.sums[a][0]));
        r[2 * a + 1]->setText(QString::number(FResult.sums[a][1]));
        w[a]->setText(QString::number(FResult.scores[a]));
        l[a]->setText(FResult.letters[a]);
    }
    return FResult;
}

void TfmcMbti::Button1Click()
{
    auto sheet = std::make_unique<TrptMQuestions>(this);
    // The questionnaire sheet gets the list of selected members, not only the current member.
    sheet->FUidList = FSelectedUids;
    // A set hook replaces the sheet's own preview. Either way the sheet is destroyed when this
    // method returns.
    if (questionsPreview())
        questionsPreview()(*sheet);
    else
        sheet->Preview();
}

void TfmcMbti::Button2Click()
{
    // Scoring runs before the sheet is made, so a database failure opens no sheet.
    const MbtiResult result = Score();
    auto sheet = std::make_unique<Trptmbti>(this);
    sheet->FBirthDate = FBirthDate;
    sheet->SetMemberCaption(FMemberName);
    sheet->FTypeCode = result.typeCode();
    sheet->FScore1 = result.scores[0];
    sheet->FScore2 = result.scores[1];
    sheet->FScore3 = result.scores[2];
    sheet->FScore4 = result.scores[3];
    if (mbtiPreview())
        mbtiPreview()(*sheet);
    else
        sheet->Preview();
}

void TfmcMbti::Button3Click()
{
    // This works on the picture currently shown. A second click thresholds the white-and-red
    // result again, which leaves it unchanged.
    const QPixmap shown = Image1->pixmap();
    if (shown.isNull())
        return;
    Image1->setPixmap(QPixmap::fromImage(ThresholdPicture(shown.toImage())));
}

QImage TfmcMbti::ThresholdPicture(const QImage &picture)
{
    // Drawn into a 24-bit picture first, so transparent parts count as the white beneath them.
    QImage bitmap(picture.size(), QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    {
        QPainter p(&bitmap);
        p.drawImage(0, 0, picture);
    }
    // Example: a pixel (10, 200, 200) is light and turns white; (255, 100, 200) has green 100 and
    // turns (255, 0, 0). Red never decides.
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar *line = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            uchar *px = line + 3 * x; // R, G, B
            const bool light = px[2] > 128 && px[1] > 128;
            // Red is always full, so dark pixels end up pure red and light ones white.
            px[0] = 255;
            px[1] = light ? 255 : 0;
            px[2] = light ? 255 : 0;
        }
    }
    return bitmap;
}

// Passing empty hooks brings back the sheets' own previews.
void TfmcMbti::SetPreviewHooks(MbtiPreview mbti, QuestionsPreview questions)
{
    mbtiPreview() = std::move(mbti);
    questionsPreview() = std::move(questions);
}
