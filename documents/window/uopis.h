#pragma once
// TFOpis: a small tool window listing the description snippets of the
// settings row (USTAWIENIA.OPISY, one per line). Double click or Enter takes
// the selected line into `wybrane` and closes with OK; Escape closes without
// a choice.

#include <QDialog>
#include <QListWidget>

class TDokumentMainServices;

class TFOpis : public QDialog {
    Q_OBJECT
public:
    TFOpis(QWidget* owner, TDokumentMainServices& main);
    ~TFOpis() override;

    QListWidget* Opis_ListBox;
    QString wybrane;

    void Wybierz();

    // The protocol in one call: true and the chosen line when chosen.
    static bool Wybierz(QWidget* owner, TDokumentMainServices& main, QString& wybrane);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TFOpis* FOpis;
