#pragma once
// An editable dataset in the manner the forms use it: a select with named
// parameters whose rows are all fetched into a cache, a current row, fields by
// name, the states browse/edit/insert, posting through update statements
// (insert, modify, delete and refresh SQL; ":OLD_name" is the value before the
// edit), a generator field, calculated fields, a client-side record filter,
// master-detail parameters and the events the forms hook into.

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <initializer_list>
#include <map>
#include <vector>

#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace zdb {

class Database;
class Transaction;
class Dataset;

// A field of the dataset's active record (the current row, or the row being
// filtered or calculated while those handlers run).
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}

    const QString& name() const;
    FieldType type() const;
    const FieldDef& def() const;
    int index() const { return m_index; }

    bool isNull() const;
    // Raw stored value: integers as qlonglong, NUMERIC as qlonglong scaled by def().scale.
    QVariant raw() const;
    // Natural value: NUMERIC as double, others as stored; invalid QVariant for NULL.
    QVariant value() const;
    QVariant oldValue() const;

    int asInteger() const;
    qint64 asInt64() const;
    double asDouble() const;
    Currency asCurrency() const;
    QString asString() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    void setValue(const QVariant& v);
    void setInteger(qint64 v) { setValue(QVariant(static_cast<qlonglong>(v))); }
    void setDouble(double v) { setValue(QVariant(v)); }
    void setCurrency(Currency c) { setValue(QVariant::fromValue(c)); }
    // Empty text becomes NULL unless the column is NOT NULL.
    void setString(const QString& s) { setValue(QVariant(s)); }
    void setBoolean(bool b) { setValue(QVariant(b)); }
    void setDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void setDateTime(const QDateTime& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void setBytes(const QByteArray& b) { setValue(QVariant(b)); }
    void clear() { setValue(QVariant()); }

private:
    Dataset* m_ds;
    int m_index;
};

// Values of the update statements. Parameters named after fields take the new
// values; "OLD_" + field name takes the value before the edit.
struct UpdateSql {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString refreshSql;
};

// What a post or delete met that another connection did to its row.
enum class Conflict { Changed, Deleted };
// Asked when a post or delete meets such a row (the user interface installs
// one that tells the user); true reads the row (or, for a deleted row, the
// list) again. The dataset then refuses the post silently (ConflictAbort);
// without a handler it raises RecordChangedError or RecordDeletedError.
using ConflictHandler = std::function<bool(Dataset&, Conflict)>;
// Installs the handler and returns the previous one.
ConflictHandler setConflictHandler(ConflictHandler handler);

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields, Filter };
    enum class ErrorAction { Fail, Abort };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // A row's place in the change log: as read (or as merged), changed by a
    // post since, or inserted since.
    enum class UpdateStatus { Unmodified, Modified, Inserted };
    using Bookmark = quint64;
    using Event = std::function<void(Dataset&)>;
    using ErrorEvent = std::function<ErrorAction(Dataset&, DbError&)>;

    explicit Dataset(Database& db, Transaction* tr = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return m_db; }
    Transaction& transaction() const { return *m_tr; }
    void setTransaction(Transaction* tr);

    // Name used in error texts (the component's name).
    void setName(const QString& n) { m_name = n; setObjectName(n); }
    const QString& name() const { return m_name; }

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    void setUpdateSql(const UpdateSql& u);
    const UpdateSql& updateSql() const { return m_update; }
    bool canModify() const;
    // The modify statement writes only the columns the edit changed: its
    // "COLUMN = :FIELD" items of unchanged fields are left out, so a column
    // that another user changed meanwhile keeps that user's value.
    void setWriteChangedColumns(bool on) { m_writeChanged = on; }
    bool writeChangedColumns() const { return m_writeChanged; }
    // Whether a save still compares the columns it does not write with the
    // row as read: with the changed columns written alone, a column another
    // user changed meanwhile then refuses the save as when every column is
    // written; a blob the edit left alone is not compared, as then (off: only
    // the written columns are compared).
    void setCompareUnwrittenColumns(bool on) { m_compareUnwritten = on; }
    // A new row takes generator.next(step) into `field` (before OnNewRecord runs).
    void setGeneratorField(const QString& field, const QString& generator = QStringLiteral("ID_GEN"), int step = 1);

    // Parameters of the select, by name (ignoring case).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames();

    // Parameters named after fields of the master's current row take their
    // values from it; the dataset reopens whenever the master moves. A detail
    // that only follows while open is not opened by the master: it stays
    // closed until opened itself, and is read again on a move only while open.
    enum class MasterLink { OpensWithMaster, FollowsWhileOpen };
    void setMaster(Dataset* master, MasterLink link = MasterLink::OpensWithMaster);
    Dataset* master() const { return m_master; }

    // Rows put in ascending order of an integer data field on the client as
    // they are read (NULL first, rows with equal values in the order read),
    // in place of an ORDER BY the server would sort for. Empty: as read.
    void setFetchOrder(const QString& field) { m_fetchOrder = field.trimmed().toUpper(); }

    // Memory-only mode: the dataset opens empty with these fields and no
    // select; rows are inserted, posted, cancelled and deleted in its cache
    // alone (no statement runs, no transaction is touched). With a fetch
    // order set, a posted row takes its place in that order.
    void setMemoryFields(const std::vector<FieldDef>& defs);
    bool memoryOnly() const { return m_memoryOnly; }
    // Change log. Every row knows whether it was inserted or changed since
    // the dataset opened or the log was last merged; deleted rows are
    // counted too. A posted edit that leaves the values as they were changes
    // nothing; an inserted row stays inserted whatever is done to it, and
    // deleting it takes it out of the log again. Mostly for memory-only
    // datasets, whose callers load rows and then merge, so that only what
    // the user did afterwards counts.
    UpdateStatus updateStatus() const;             // of the current row (Unmodified when none)
    UpdateStatus updateStatusAt(int row) const;    // of a visible row
    int changeCount() const;                       // changed and inserted rows plus deleted rows
    // Posts a pending edit and makes every row unchanged.
    void mergeChangeLog();
    // The values a visible row held when it was loaded (at open or at the
    // last merge); empty for a row inserted since.
    const std::vector<QVariant>& loadedValues(int row) const;
    // The loaded values of the rows deleted since then, in deletion order
    // (rows inserted and deleted again are not among them).
    const std::vector<std::vector<QVariant>>& deletedRows() const { return m_deletedRows; }

    // A unique key: posting a row whose value of `field` another row holds
    // raises DbError (the row stays in its edit). Empty: no key. NULL values
    // never collide.
    void setUniqueField(const QString& field) { m_uniqueField = field.trimmed().toUpper(); }
    // Switches the fetch order off (posted rows stay where they are) and on
    // again (the rows are put in that order at once, the current row kept).
    void setFetchOrderActive(bool on);
    bool fetchOrderActive() const { return m_fetchOrderActive; }

    // Sum of a field over the visible rows (calculated fields included);
    // invalid when no row has a value. NUMERIC and currency sums come back
    // as Currency, integers as qlonglong, others as double.
    QVariant sum(const QString& fieldName);

    // Calculated fields: declared before open, filled by onCalcFields.
    void addCalcField(const QString& name, FieldType type, int scale = 0);

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    bool active() const { return isOpen(); }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Re-runs the select (close + open) and goes back to the same key when given.
    void reopen();

    // Every visible row: a list read in pages reads the rest first.
    int recordCount() const;
    bool isEmpty() const;

    // Rows read in pages: open reads the first `rows` rows of the select and
    // keeps its cursor for the rest, which come a page at a time as a view
    // asks for them (fetchMore), or all at once whenever a caller needs
    // every row: recordCount, last, sum, append, and post and delete (a
    // write of this transaction would change what the cursor has still to
    // give). Moving to a row, reading a row's values, next and locate read
    // as far as they need. The rest is read, too, before the transaction
    // ends or the dataset moves to another one; a commit or rollback that
    // retains the transaction keeps the cursor. 0 (the default): every row
    // at open. Only for a dataset that reads its select in the server's
    // order (no fetch order, key filter, memory-only or rows on demand);
    // any other reads every row at open whatever is set here.
    void setFetchPageSize(int rows) { m_pageSize = std::max(0, rows); }
    int fetchPageSize() const { return m_pageSize; }
    // Whether rows are still to be read, the next page, the rest, and the
    // visible rows read so far (what a view shows without reading more).
    bool canFetchMore() const { return m_moreRows && !m_inFetch; }
    void fetchMore();
    void fetchAll();
    int fetchedCount() const { return static_cast<int>(m_visible.size()); }
    int recNo() const { return m_cur; }          // 0-based; -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    void setRecNo(int row);

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Re-reads the current row through the refresh statement.
    void refreshRecord();
    // Posts a pending edit or insert (as moving does).
    void checkBrowseMode();

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const std::vector<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const;    // -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name);             // throws DbError when missing
    Field fieldByName(const QString& name) { return field(name); }
    Field field(int index) { return Field(this, index); }
    // Value of a field in any visible row, without moving (calculated fields included).
    QVariant valueAt(int row, int fieldIndex);

    // Locates the first visible row whose fields ("A;B") equal `values`.
    bool locate(const QString& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& fieldName, const QVariant& value, int options = 0)
    { return locate(fieldName, QVariantList{value}, options); }

    // Record filter: only rows for which the function is true are visible.
    void setFilter(std::function<bool(Dataset&)> f) { m_filter = std::move(f); }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Re-evaluates the filter (after the condition changed), keeping the current row when visible.
    void refilter();
    // Key filter: while filtered, only rows whose data field `field` holds
    // the key `key` returns (compared as integers) are visible; none when it
    // returns an invalid value. The rows are found through an index of the
    // cached rows by that field, built when they are fetched and kept up to
    // date as rows are inserted, edited, cancelled, refreshed and deleted, so
    // a refilter costs the rows it shows, not the rows it holds. A record
    // filter set as well is asked about those rows only. The key function is
    // called once per refilter.
    void setKeyFilter(const QString& field, std::function<QVariant()> key);
    // Rows read on demand, for a key filter over the rows of many parents:
    // `sql` selects the select's columns, and open prepares it alone to learn
    // them, reading no rows; the first refilter that asks for a key not read
    // yet runs it with :KEY_FROM = that key and :KEY_TO = rangeEnd(key) (its
    // other parameters as the select's), which selects the rows whose key
    // lies in that range. Rows of keys read
    // before, and rows whose `idField` value a row in the cache holds (one
    // moved to another key here), are skipped, so what was read and changed
    // stays as it is; every key met counts as read. The fetch order and
    // onFetchRow apply to the rows read; rows are in the select's order
    // within each read, and a row moved to another key keeps its place in
    // the cache (with a fetch order, a posted row takes its place among the
    // rows of its key). Empty `sql`: all rows at open again.
    void setRowsOnDemand(const QString& sql, const QString& idField, std::function<qint64(qint64 key)> rangeEnd);
    bool rowsOnDemand() const { return !m_demandSql.isEmpty(); }
    // The rows the key filter shows for `key`, read without moving, filtering
    // or notifying: the values of `fields` (as valueAt gives them) of each
    // row, in the order the filter shows them. Rows on demand of a key not
    // read yet are read first. A row being inserted is left out.
    std::vector<std::vector<QVariant>> valuesOfKey(const QVariant& key, const std::vector<int>& fields);

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    void gotoBookmark(Bookmark b);
    // The bookmark of a visible row without moving (0 when out of range), and
    // the visible row of a bookmark (-1 when it is not visible).
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(Bookmark b) const;

    // Marks every row's calculated fields stale (after something they read changed).
    void refreshCalcFields();

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Events.
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event onNewRecord, onCalcFields;
    // Called for each row the select reads, before it enters the cache, with
    // its values in field order: may fill columns the select leaves empty.
    std::function<void(Dataset&, std::vector<QVariant>&)> onFetchRow;
    ErrorEvent onPostError, onDeleteError;

    // Called by Database before it disconnects.
    void releaseStatements();

    // Blob fields (drawings, texts) read when their value is first asked
    // for, not with their row: the row keeps the blob's id. Only while the
    // transaction that read the row runs: before it ends (or the dataset
    // moves to another one) the blobs still unread are read. Set before open.
    void setBlobsOnDemand(bool on) { m_blobsOnDemand = on; }
    bool blobsOnDemand() const { return m_blobsOnDemand; }
    // Reads every blob left unread of the rows read in `tr` (any when null).
    void readPendingBlobs(Transaction* tr = nullptr);
    // Called by Database before `tr` commits or rolls back: the unread
    // blobs are read, and, unless the transaction is retained, the rows a
    // list read in pages has still to read.
    void transactionEnding(Transaction* tr, bool retaining);

signals:
    // For views: emitted unless controls are disabled.
    void dataReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    // Emitted at the start of post(), before beforePost, so that bound
    // editors can write input they still hold.
    void aboutToPost();
    // Rows read in pages: the visible rows first..last are about to be
    // added at the end, and have been (not while controls are disabled:
    // the views are reset once when they are enabled again).
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched(int first, int last);

private:
    friend class Field;
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> calc;
        quint64 id = 0;
        bool calcValid = false;
        UpdateStatus status = UpdateStatus::Unmodified;
        std::vector<QVariant> loaded;   // as loaded (open or last merge); empty when inserted since
        std::vector<PendingBlob> blobs;  // blob fields not read yet (NULL in values and loaded)
        // The server's version of the row as read or last written here
        // (the number of the transaction that wrote it); 0 when not known.
        qint64 version = 0;
    };
    void loadBlob(Row& r, int field);
    void loadBlobs(Row& r);
    Row makeRow(std::vector<QVariant>&& values, const Statement& from, qint64 version = 0);
    // A select of the rows, prepared; where the rows come from the table the
    // modify statement writes, the select also reads each row's version as
    // its last column (`versioned`). A select the server refuses that way
    // (a view, an aggregate) is prepared as written, and not tried again.
    std::unique_ptr<Statement> prepareRowSelect(const QString& sql, bool& versioned, bool& refused);
    // The version a versioned select read with `values`, taken off them.
    static qint64 takeVersion(std::vector<QVariant>& values, bool versioned);
    // The version a row has once this dataset's transaction wrote it.
    qint64 ownVersion() const;

    Row* activeRow();
    const Row* activeRow() const;
    Row* rowAt(int visibleIndex);
    QVariant fieldRaw(int index) const;
    QVariant fieldOld(int index) const;
    void setFieldRaw(int index, const QVariant& v);
    QVariant convertForField(const FieldDef& def, const QVariant& v) const;
    void ensureCalc(Row& r, int visibleIndex);
    void invalidateCalc(Row& r) { r.calcValid = false; }
    bool passesFilter(Row& r);
    bool recordFilterAccepts(int rowsIndex);
    void rebuildVisible();
    int activeRowsIndex() const;
    void indexBuild();
    void indexAdd(int rowsIndex);
    void indexRemove(int rowsIndex);
    void indexShift(int fromRowsIndex, int delta);
    void moveTo(int row, bool fireEvents = true);
    // insert() (before the current row) and append() (after the last).
    void addRow(bool atEnd);
    void fire(const Event& e) { if (e) e(*this); }
    void applyMasterParams();
    void masterChanged();
    void prepareUpdate(const QString& sql, std::unique_ptr<Statement>& stmt);
    void checkRequired(const QString& sql, const Row& row);
    // Per insert or modify statement (its text): the NOT NULL fields it writes.
    std::vector<std::pair<QString, std::vector<int>>> m_required;
    void executeUpdate(const QString& sql, std::unique_ptr<Statement>& stmt, const Row& row, const std::vector<QVariant>* old);
    void bindUpdate(Statement& stmt, const Row& row, const std::vector<QVariant>* old);
    struct ModifyPlan;
    const ModifyPlan& modifyPlan();
    void postModify(Row& row);
    void resolveConflict(Conflict kind);
    void notifyReset();
    void notifyCurrent();
    void setState(State s);
    static QVariant naturalValue(const FieldDef& def, const QVariant& raw);

    Database& m_db;
    Transaction* m_tr;
    QString m_name;
    QString m_sql;
    UpdateSql m_update;
    QString m_genField, m_genName;
    int m_genStep = 1;
    std::unique_ptr<Statement> m_select, m_insert, m_modify, m_delete, m_refresh;
    // The optimistic check of modify statements: the parsed statement, the
    // select that reads the row's version and written columns, the statement
    // guarded by the version, and the statements of changed columns only.
    std::unique_ptr<ModifyPlan> m_plan;
    std::unique_ptr<Statement> m_check, m_modifyGuarded;
    std::map<QString, std::unique_ptr<Statement>> m_modifyChanged;
    bool m_writeChanged = false;
    bool m_compareUnwritten = false;
    QVariantMap m_params;          // upper-case names
    Dataset* m_master = nullptr;
    MasterLink m_masterLink = MasterLink::OpensWithMaster;
    std::vector<Dataset*> m_details;
    std::vector<FieldDef> m_fields;
    // Field positions by upper-case name (the first field of a name), made
    // whenever the fields change, so access by name costs one hash lookup.
    QHash<QString, int> m_fieldPos;
    void indexFieldNames();
    std::vector<FieldDef> m_calcDefs;
    int m_dataFieldCount = 0;
    std::vector<Row> m_rows;
    std::vector<int> m_visible;    // indexes into m_rows
    int m_cur = -1;
    bool m_bof = true, m_eof = true;
    State m_state = State::Inactive;
    std::vector<QVariant> m_editBackup;
    int m_insertedRow = -1;        // index into m_rows of a row being inserted
    quint64 m_nextId = 1;
    std::function<bool(Dataset&)> m_filter;
    bool m_filtered = false;
    QString m_fetchOrder;          // upper case; empty: rows as read
    QString m_keyFieldName;        // upper case; empty: no key filter
    std::function<QVariant()> m_key;
    int m_keyField = -1;           // index of the key field while open
    std::unordered_map<qint64, std::vector<int>> m_keyIndex;   // key -> m_rows indexes, ascending
    QString m_demandSql;           // empty: every row read at open
    QString m_demandId;            // upper case
    std::function<qint64(qint64)> m_demandEnd;
    std::unique_ptr<Statement> m_demand;
    // Whether the select and the demand select read row versions, and of
    // which table; a select the server refused with them.
    bool m_selectVersioned = false, m_demandVersioned = false;
    bool m_selectVersionRefused = false, m_demandVersionRefused = false;
    QString m_versionTable;
    // Keys whose rows are in the cache: every key of a range read, whether it
    // has rows or not, as disjoint ranges.
    class KeyRanges {
    public:
        bool contains(qint64 key) const
        {
            auto it = m_ranges.upper_bound(key);
            return it != m_ranges.begin() && key <= std::prev(it)->second;
        }
        void add(qint64 from, qint64 to);
        void clear() { m_ranges.clear(); }

    private:
        std::map<qint64, qint64> m_ranges;   // first key -> last key
    };
    KeyRanges m_demandRead;
    void readKeyRows(qint64 key);
    Statement& demandStatement();   // prepared on first use, in the current transaction
    void orderRows(std::vector<Row>& rows) const;
    int m_disableCount = 0;
    bool m_pendingReset = false;
    int m_overrideRow = -1;        // m_rows index made active for filter/calc
    bool m_inCalc = false;
    bool m_detailDirty = false;
    bool m_memoryOnly = false;
    std::vector<FieldDef> m_memoryDefs;
    int m_deletedChanges = 0;      // rows of the change log deleted since the last merge
    std::vector<std::vector<QVariant>> m_deletedRows;   // their loaded values
    QString m_uniqueField;         // upper case; empty: no unique key
    bool m_fetchOrderActive = true;
    int m_pageSize = 0;
    bool m_moreRows = false;       // the select's cursor has rows still to read
    bool m_inFetch = false;        // a page is being read (and its views told)
    bool pagedOpen() const;
    // Reads up to `limit` rows more (all when negative) and shows those the
    // filter lets through at the end, telling the views when `tell`; false
    // when none was left to read.
    bool fetchRows(int limit, bool tell);
    // Reads pages until visible row `row` exists or nothing is left.
    void ensureRow(int row);
    bool m_blobsOnDemand = false;
    bool m_blobsPending = false;   // some row may hold blobs not read yet
    void placeByFetchOrder();
    void checkUnique(const Row& r) const;
};

// While it lives, views of the datasets are not told of their moves; they
// catch up once when it ends (a long walk through lists shown in windows).
class ControlsDisabled {
public:
    explicit ControlsDisabled(std::initializer_list<Dataset*> lista) : m_lista(lista)
    {
        for (Dataset* ds : m_lista) ds->disableControls();
    }
    ~ControlsDisabled()
    {
        for (Dataset* ds : m_lista) ds->enableControls();
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    std::vector<Dataset*> m_lista;
};

}  // namespace zdb
