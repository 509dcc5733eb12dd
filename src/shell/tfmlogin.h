#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db { class Query; }

// The login window: looks the account up in the central database and moves the gym connection to the
// account's own database.
class TfmLogin : public QDialog
{
    Q_OBJECT
public:
    // The dialog ends with Yes after a successful check and with Cancel otherwise.
    enum Result { Cancel = QDialog::Rejected, Yes = QDialog::Accepted };

    explicit TfmLogin(QWidget *parent = nullptr);
    ~TfmLogin() override;

    bool CheckLogin();

    QLineEdit *edtUser = nullptr;
    QLineEdit *edtPword = nullptr;
    QPushButton *btnCheck = nullptr;
    QPushButton *btnCancel = nullptr;
    QWidget *pnlLogin = nullptr;
    QLabel *imgTop = nullptr;

public slots:
    void BtnCheckClick();
    void btnCancelClick();

protected:
    void FormCreate();
    void FormActivate();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;


private:
    bool m_activated = false; // the first activation has placed the focus
    std::unique_ptr<db::Query> Query;
};

extern TfmLogin *fmLogin;
