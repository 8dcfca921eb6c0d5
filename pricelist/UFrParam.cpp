/*
 * Puts a navigator above a grid for editing rows of NAZWA, WARTOSC and OPIS. The constructor
 * builds both widgets and hooks the grid's key handlers; setDataSource later binds both widgets to
 * the same dataset. A name is checked twice: key by key while it is typed, and as a whole when its
 * row is posted.
 */
#include "pricelist/UFrParam.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/Common.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "pricelist/KatalogLogika.h"

namespace cennik {

TFrParam::TFrParam(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrParam1"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    DBNavigator1 = new platform::DbNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                     platform::DbNavigator::Post, platform::DbNavigator::Cancel});
    if (UiLanguageCode != QLatin1String("PL")) DBNavigator1->setHintsEnabled(false);
    lay->addWidget(DBNavigator1);
    DBGrid1 = new platform::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitleSort(false);
    DBGrid1->setColumns(
        {platform::column(QStringLiteral("NAZWA"), 115, QStringLiteral("Nazwa"), 120),
         platform::column(QStringLiteral("WARTOSC"), 249, QStringLiteral("Wartość"), 90).alignment(Qt::AlignRight | Qt::AlignVCenter),
         platform::column(QStringLiteral("OPIS"), 118, QStringLiteral("Opis"), 200)});
    lay->addWidget(DBGrid1, 1);

    // Keys typed into a name: letters and digits; a blank becomes "_".
    DBGrid1->editorKeyPress = [this](QKeyEvent* e, const QString& field) {
        if (field.compare(QLatin1String("NAZWA"), Qt::CaseInsensitive) != 0) return false;
        const QString t = e->text();
        // Returning false leaves the key to the cell editor. Backspace, arrows and other keys that
        // give no single printable character go this way, so they keep working in a name.
        if (t.size() != 1 || !t[0].isPrint()) return false;
        QChar c = t[0];
        if (!FiltrujKlawisz(KlawiszeSymbolu::Parametr, c)) return true;
        // The filter may change c in place. The replacement is then inserted here and true is
        // returned, so the typed character is not entered as well.
        if (c != t[0]) {
            if (auto* le = qobject_cast<QLineEdit*>(DBGrid1->cellEditor())) le->insert(QString(c));
            return true;
        }
        return false;
    };
    // Insert adds a row; Cancel (not Escape) drops the row being edited;
    // Return writes the row being edited, with what its cell holds, so the
    // next row typed is a row of its own. A refused row stays as typed.
    DBGrid1->keyDown = [this](QKeyEvent* e, const QString&) {
        zdb::Dataset* ds = DBGrid1->dataset();
        if (!ds) return false;
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ds->isEditing()) {
            // The cell's text has to reach the dataset before post(), or the row would be written
            // without the last edit.
            DBGrid1->commitEditor();
            try {
                // An AbortOperation ends the post without a message, other exceptions are shown.
                // The key counts as handled in both cases.
                ds->post();
            } catch (const zdb::AbortOperation&) {
            } catch (const std::exception& ex) {
                platform::messageService().show(platform::MessageIcon::Error, QString(), platform::errorText(ex));
            }
            return true;
        }
        // Only a bare Insert adds a row; with Shift or Ctrl held the key is left to the grid.
        if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
            ds->insert();
            return true;
        }
        if (e->key() == Qt::Key_Cancel) {
            ds->cancel();
            return true;
        }
        return false;
    };
    connect(DBNavigator1, &platform::DbNavigator::clicked, DBGrid1, [this] { DBGrid1->setFocus(); });
}

void TFrParam::setDataSource(zdb::Dataset* ds)
{
    DBNavigator1->setDataset(ds);
    DBGrid1->setDataset(ds);
    if (!ds) return;
    // A reserved name becomes "?" whenever the row is written.
    auto previous = ds->beforePost;
    // The handler found on the dataset is kept by value and runs last, so it sees the name already
    // replaced.
    ds->beforePost = [previous](zdb::Dataset& d) {
        zdb::Field f = d.field(QStringLiteral("NAZWA"));
        const QString n = NazwaParametru(f.asString());
        if (n != f.asString()) f.setString(n);
        if (previous) previous(d);
    };
}

}  // namespace cennik
