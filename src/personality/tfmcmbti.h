#pragma once
#include "mbtiscoring.h"
#include "tfmmemberbase.h"
#include <QDateTime>
#include <QImage>
#include <functional>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class Trptmbti;
class TrptMQuestions;

// The personality screen: a child's answers to the 40 two-choice items for the member clicked in the
// list, scored into a four-letter type on "결과보기", and the paper questionnaire on "설문지인쇄".
// Nothing is stored: the answers live on the screen until another member is chosen.
class TfmcMbti : public TfmMemberBase
{
    Q_OBJECT
public:
    explicit TfmcMbti(QWidget *parent = nullptr);
    ~TfmcMbti() override;

    QString FMemberName;
    QDateTime FBirthDate;

    // Works on the given member alone; the base field stays as it was.
    void SetUid(const QString &Uid) override;
    // Every item on its second pole (I, N, F, P).
    void ResetAnswers();

    // The option of an item by pole letter (either case) and item number 1..10; nullptr when none.
    QRadioButton *Option(QChar letter, int item) const;
    // The poles chosen on the screen.
    MbtiScoring::Answers Answers() const;
    // Reads the weights from the central database and scores the answers; fills the hidden labels.
    MbtiResult Score();
    const MbtiResult &Result() const { return FResult; }

    // A two-colour copy: light pixels (blue and green both above 128) white, all others pure red.
    static QImage ThresholdPicture(const QImage &picture);

    // How a sheet reaches the user; tests replace it to look at the sheet instead of a modal preview.
    using MbtiPreview = std::function<void(Trptmbti &)>;
    using QuestionsPreview = std::function<void(TrptMQuestions &)>;
    static void SetPreviewHooks(MbtiPreview mbti, QuestionsPreview questions);

    // Design
    QLabel *lblTitle = nullptr;
    QLabel *lblUName = nullptr;
    QLabel *Image1 = nullptr; // first icon above the E/I column
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QAction *actButton3 = nullptr; // context menu: Button3Click
    QLabel *r[8] = {};        // pole sums, r1..r8 (hidden)
    QLabel *w[4] = {};        // scores, w1..w4 (hidden)
    QLabel *l[4] = {};        // letters, l1, L2, L3, L4 (hidden)

public slots:
    void Button1Click(); // "설문지인쇄"
    void Button2Click(); // "결과보기"
    void Button3Click(); // no button: actButton3 in the screen's context menu

protected:
    void FormCreate();
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildDesign();

    QWidget *m_header = nullptr;
    QFrame *m_headerRule = nullptr;
    QWidget *m_body = nullptr;
    MbtiResult FResult;
};
