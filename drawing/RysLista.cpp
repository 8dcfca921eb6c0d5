#include "drawing/RysLista.h"

TRysLista ZbudujListeRysunkow(QWidget* parent, QHBoxLayout* srodek, zdb::Dataset* ds, const TRysListaUklad& u,
                              QImage& podglad)
{
    TRysLista l;
    l.siatka = new platform::DataGrid(parent);
    l.siatka->setObjectName(u.nazwaSiatki);
    l.siatka->setReadOnly(true);
    l.siatka->setRowSelect(true);
    l.siatka->setLayoutSection(u.sekcja);
    l.siatka->setKeyFields(QStringLiteral("RYS_SYMBOL"));
    platform::GridColumn c;
    c.field = QStringLiteral("RYS_SYMBOL");
    c.title = QStringLiteral("Symbol");
    c.titleId = u.symbolTextId;
    c.width = u.szerSymbolu;
    l.siatka->addColumn(c);
    platform::GridColumn n;
    n.field = QStringLiteral("NAZWA");
    n.title = QStringLiteral("Nazwa");
    n.titleId = 115;
    n.width = u.szerNazwy;
    n.displayText = platform::GridColumn::questionWhenBlank();
    l.siatka->addColumn(n);
    l.siatka->setDataset(ds);
    l.siatka->setOrderFields(u.porzadek);
    srodek->addWidget(l.siatka, 1);
    l.obraz = new QLabel(parent);
    l.obraz->setObjectName(QStringLiteral("Image1"));
    l.obraz->setFixedSize(u.podglad, u.podglad);
    l.obraz->setFrameShape(QFrame::StyledPanel);
    podglad = QImage(u.podglad, u.podglad, QImage::Format_RGB32);
    podglad.fill(Qt::white);
    srodek->addWidget(l.obraz, 0, Qt::AlignTop);
    return l;
}
