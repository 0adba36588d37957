#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The prompt for a unit's new address: the present address read-only, the
// new one as free text. The text is judged only after the prompt closed.
class ChangeIP : public QDialog
{
    Q_OBJECT

  public:
    explicit ChangeIP(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});

    QLabel* textLabel1;
    QLineEdit* lineEditOldIP;
    QLabel* textLabel2;
    QLineEdit* lineEditNewIP;
    QPushButton* pushButtonN1;
    QPushButton* pushButtonN2;

    // The new address with its first part most significant; 0 when there is
    // none to set. A text that is no address is reported in an error box of
    // the prompt's own, which stays on screen after the call.
    virtual quint32 GetNewIP();
    virtual bool IPTextToBytes(QString text, unsigned char* bytes);

  public Q_SLOTS:
    virtual void L1text(QString text);

  protected:
    QVBoxLayout* ChangeIPLayout;
    QVBoxLayout* layout286;
    QHBoxLayout* layout189;
    QHBoxLayout* layout190;
    QHBoxLayout* layout185;

  protected Q_SLOTS:
    virtual void languageChange();

  private:
    void init();
};
