#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The IP table editor: the 20 addresses that a scan probes, saved into the
// settings file and exchanged with IP table files.
class IPtable : public QDialog
{
    Q_OBJECT

  public:
    static constexpr int kFields = 20;

    explicit IPtable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});

    QLabel* textLabel1;
    QLabel* textLabel2;
    QLabel* textLabel3;
    QLabel* textLabel4;
    QLabel* textLabel5;
    QLineEdit* lineEditSecIP;
    QLineEdit* lineEditSecIP_2;
    QLineEdit* lineEditSecIP_3;
    QLineEdit* lineEditSecIP_4;
    QLineEdit* lineEditSecIP_5;
    QLabel* textLabel6;
    QLabel* textLabel7;
    QLabel* textLabel8;
    QLabel* textLabel9;
    QLabel* textLabel10;
    QLineEdit* lineEditSecIP_6;
    QLineEdit* lineEditSecIP_7;
    QLineEdit* lineEditSecIP_8;
    QLineEdit* lineEditSecIP_9;
    QLineEdit* lineEditSecIP_10;
    QLabel* textLabel11;
    QLabel* textLabel12;
    QLabel* textLabel13;
    QLabel* textLabel14;
    QLabel* textLabel15;
    QLineEdit* lineEditSecIP_11;
    QLineEdit* lineEditSecIP_12;
    QLineEdit* lineEditSecIP_13;
    QLineEdit* lineEditSecIP_14;
    QLineEdit* lineEditSecIP_15;
    QLabel* textLabel16;
    QLabel* textLabel17;
    QLabel* textLabel18;
    QLabel* textLabel19;
    QLabel* textLabel20;
    QLineEdit* lineEditSecIP_16;
    QLineEdit* lineEditSecIP_17;
    QLineEdit* lineEditSecIP_18;
    QLineEdit* lineEditSecIP_19;
    QLineEdit* lineEditSecIP_20;
    QPushButton* pushButtonIPAcc;
    QPushButton* pushButtonIPRej;
    QPushButton* pushButtonIPExp;
    QPushButton* pushButtonIPImp;

    // Writes the fields into fileName: an IP table file of 80 bytes when
    // exportTable is true, else the settings file. False, with the message
    // shown, for a bad field or a file that could not be written.
    virtual bool SaveTable(QString fileName, bool exportTable);
    virtual bool IPTextToBytes(QString text, unsigned char* bytes);

    // Field n (1 to 20).
    QLineEdit* field(int n) const { return m_fields[n - 1]; }

  Q_SIGNALS:
    // The table was saved into the settings file: the 80 bytes written.
    void settingsSaved(const QByteArray& table);

  public Q_SLOTS:
    virtual void setData(unsigned char* IPtableaddresses);
    virtual void dosaveIP();
    virtual void WrongIp(QString textik);
    virtual void import();
    virtual void export_tab();

  protected:
    QVBoxLayout* IPtableLayout;
    QHBoxLayout* layout182;
    QVBoxLayout* layout169;
    QVBoxLayout* layout170;
    QVBoxLayout* layout171;
    QVBoxLayout* layout172;
    QVBoxLayout* layout173;
    QVBoxLayout* layout174;
    QVBoxLayout* layout175;
    QVBoxLayout* layout176;
    QHBoxLayout* layout204;

  protected Q_SLOTS:
    virtual void languageChange();

  private:
    QString chooseOpenFile();
    QString chooseSaveFile();

    QLabel* m_labels[kFields];
    QLineEdit* m_fields[kFields];
};
