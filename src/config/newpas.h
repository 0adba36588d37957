#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Changes a unit's password from the configuration editor: the old password
// once, the new one twice. The new password reaches the unit only inside the
// record written afterwards.
class NewPas : public QDialog
{
    Q_OBJECT

  public:
    explicit NewPas(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});

    QLabel* textLabel1;
    QLineEdit* lineEditNP1;
    QLabel* textLabel2;
    QLineEdit* lineEditNP2;
    QLineEdit* lineEditNP3;
    QPushButton* pushButtonNP1;
    QPushButton* pushButtonNP2;

    // The password the old entry must match.
    virtual void SetOldPassword(QString password);
    // The password the last check settled on.
    virtual QString GetNewPassword();

  public Q_SLOTS:
    // Accepts the dialog when the old entry matches and the new ones agree.
    virtual bool check();

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* NewPasLayout;
    QVBoxLayout* layout2;
    QHBoxLayout* layout147;

  private:
    void refuse(const QString& message);
};
