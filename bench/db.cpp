// Dataset against a plain loop on the Firebird object API, doing the same work:
// fetching 100,000 rows of five columns into memory, and inserting 10,000 rows.
// BM_FetchEngineOnly fetches the same rows and keeps none: what the engine
// alone costs, the floor under both. Run with
// --benchmark_enable_random_interleaving=true so the fetches of the three
// alternate in one process and a busy machine weighs on them alike; the
// ratios Dataset / plain loop and Dataset / engine only are the figures.

#include "BenchMain.h"

#include <ibase.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/FbApi.h"
#include "platform/db/SqlScript.h"

using namespace zdb;
using namespace Firebird;

namespace {

// Measures what the dataset layer adds to raw Firebird calls, for reading and for inserting. The
// fixture creates one filled table for the fetches and one empty table that both insert benchmarks
// clear and refill. The fetch benchmarks run the same select and check the row count, differing
// only in what they do with a fetched row. The insert benchmarks write matching names, amounts,
// dates and floats, and commit inside the timed part. Both constants feed the items-per-second
// figures, and kFetchRows has to equal the loop limit in the fixture's script.
constexpr int kFetchRows = 100000;
constexpr int kInsertRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    Database db;
    Fixture()
    {
        db.setParams({dir.filePath("bench.fdb"), "SYSDBA", "masterkey", QString()});
        db.createDatabase();
        runSqlScript(db, R"(
            create table B5 (ID integer not null primary key, NAME varchar(40) character set utf8,
                             AMOUNT numeric(18,4), D date, F double precision);
            create table INS (ID integer not null primary key, NAME varchar(40) character set utf8,
                              AMOUNT numeric(18,4), D date, F double precision);
            SET TERM ^ ;
            execute block as declare i integer = 0; begin
              while (i < 100000) do begin
                insert into B5 values (:i, 'Pozycja ' || :i, :i * 1.2345, dateadd(mod(:i, 1000) day to date '2020-01-01'), :i / 7.0);
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )");
        // The plain benchmarks start transactions of their own, which can see the tables and rows
        // only once they are committed.
        db.defaultTransaction().commit();
    }
};

void BM_FetchDataset(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    Dataset ds(f.db);
    ds.setSql("select ID, NAME, AMOUNT, D, F from B5");
    for (auto _ : state) {
        ds.open();
        if (ds.recordCount() != kFetchRows) state.SkipWithError("wrong row count");
        ds.close();
    }
    f.db.defaultTransaction().commit();
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}
BENCHMARK(BM_FetchDataset)->Unit(benchmark::kMillisecond);

// The same work by hand: prepare, open a cursor, fetch every row and keep its
// five values (text decoded from UTF-8, dates decoded) in memory.
void BM_FetchPlainApi(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    // This wrapper turns an error status into an exception, which is why the API calls below have
    // no checks of their own.
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction* tra = f.db.attachment()->startTransaction(&st, 0, nullptr);
    // Prepared once, outside the timed loop; a pass pays for opening the cursor, fetching and
    // closing it.
    IStatement* stmt = f.db.attachment()->prepare(&st, tra, 0, "select ID, NAME, AMOUNT, D, F from B5", SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[5], nul[5];
    // A message is one flat buffer. The metadata tells where each column's value and its separate
    // null flag lie, so the offsets are looked up once and reused for all rows.
    for (unsigned i = 0; i < 5; ++i) { off[i] = meta->getOffset(&st, i); nul[i] = meta->getNullOffset(&st, i); }
    IUtil* util = fb::util();
    for (auto _ : state) {
        // Local to the pass, so releasing the 100,000 rows is timed along with filling them.
        std::vector<std::vector<QVariant>> rows;
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        // Each fetch overwrites the same buffer, so values have to be copied out before the next
        // call.
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            std::vector<QVariant> r(5);
            const unsigned char* b = buf.data();
            // A non-zero flag means NULL; the QVariant then stays invalid. The casts must match
            // the column types of the select, in its order.
            if (!*reinterpret_cast<const short*>(b + nul[0])) r[0] = static_cast<qlonglong>(*reinterpret_cast<const ISC_LONG*>(b + off[0]));
            if (!*reinterpret_cast<const short*>(b + nul[1])) {
                // A varchar is a two-byte length followed by that many bytes, without a
                // terminator, so the text starts at offset + 2 and the length counts bytes, not
                // characters.
                const ISC_USHORT len = *reinterpret_cast<const ISC_USHORT*>(b + off[1]);
                r[1] = QString::fromUtf8(reinterpret_cast<const char*>(b + off[1] + 2), len);
            }
            // numeric(18,4) arrives as an integer scaled by 10,000: 1.2345 is kept as 12345.
            if (!*reinterpret_cast<const short*>(b + nul[2])) r[2] = static_cast<qlonglong>(*reinterpret_cast<const ISC_INT64*>(b + off[2]));
            if (!*reinterpret_cast<const short*>(b + nul[3])) {
                unsigned y, m, d;
                util->decodeDate(*reinterpret_cast<const ISC_DATE*>(b + off[3]), &y, &m, &d);
                r[3] = QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
            }
            if (!*reinterpret_cast<const short*>(b + nul[4])) r[4] = *reinterpret_cast<const double*>(b + off[4]);
            rows.push_back(std::move(r));
        }
        rs->close(&st);
        if (rows.size() != static_cast<size_t>(kFetchRows)) state.SkipWithError("wrong row count");
    }
    meta->release();
    // A successful free or commit also releases the interface, so neither pointer may be used
    // afterwards.
    stmt->free(&st);
    tra->commit(&st);
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}
BENCHMARK(BM_FetchPlainApi)->Unit(benchmark::kMillisecond);

// The engine's share: the cursor of the same select fetched to its end into
// one message buffer, nothing decoded or kept.
void BM_FetchEngineOnly(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction* tra = f.db.attachment()->startTransaction(&st, 0, nullptr);
    IStatement* stmt = f.db.attachment()->prepare(&st, tra, 0, "select ID, NAME, AMOUNT, D, F from B5", SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    for (auto _ : state) {
        int rows = 0;
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) ++rows;
        rs->close(&st);
        // Keeps the buffer observable, since nothing here reads the fetched bytes.
        benchmark::DoNotOptimize(buf.data());
        if (rows != kFetchRows) state.SkipWithError("wrong row count");
    }
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}
BENCHMARK(BM_FetchEngineOnly)->Unit(benchmark::kMillisecond);

void BM_InsertDataset(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    // Moves on by 10,000 per pass, so ids are not repeated within a run: 0-9999, then 10000-19999.
    int base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the table and setting up the dataset happen with the clock stopped. The delete
        // is committed first, so that the timed commit covers the inserts alone.
        f.db.executeImmediate("delete from INS");
        f.db.defaultTransaction().commit();
        Dataset ds(f.db);
        ds.setSql("select ID, NAME, AMOUNT, D, F from INS");
        // The parameters carry the names of the fields set below. Only an insert is supplied
        // because the loop only appends.
        ds.setUpdateSql({"insert into INS (ID, NAME, AMOUNT, D, F) values (:ID, :NAME, :AMOUNT, :D, :F)", "", "", ""});
        ds.open();
        state.ResumeTiming();
        for (int i = 0; i < kInsertRows; ++i) {
            ds.append();
            ds.field("ID").setInteger(base + i);
            ds.field("NAME").setString(QStringLiteral("Pozycja %1").arg(i));
            // The raw value is the same scaled integer the plain version writes: i = 2 gives
            // 24690, which is 2.4690 in the column.
            ds.field("AMOUNT").setCurrency(Currency::fromRaw(i * 12345LL));
            // Cycles through the days of 2026: i = 364 is 31 December, and i = 365 starts again at
            // 1 January.
            ds.field("D").setDate(QDate(2026, 1, 1).addDays(i % 365));
            ds.field("F").setDouble(i / 7.0);
            ds.post();
        }
        f.db.defaultTransaction().commit();
        base += kInsertRows;
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}
BENCHMARK(BM_InsertDataset)->Unit(benchmark::kMillisecond);

void BM_InsertPlainApi(benchmark::State& state)
{
    Fixture& f = zbench::once<Fixture>();
    ThrowStatusWrapper st(fb::master()->getStatus());
    IUtil* util = fb::util();
    int base = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        f.db.executeImmediate("delete from INS");
        f.db.defaultTransaction().commit();
        state.ResumeTiming();
        // The plain insert has its own transaction and statement in each pass; starting,
        // preparing, executing and committing are all timed.
        ITransaction* tra = f.db.attachment()->startTransaction(&st, 0, nullptr);
        IStatement* stmt = f.db.attachment()->prepare(&st, tra, 0, "insert into INS (ID, NAME, AMOUNT, D, F) values (?, ?, ?, ?, ?)",
                                                      SQL_DIALECT_V6, 0);
        IMessageMetadata* meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        unsigned off[5], nul[5];
        for (unsigned i = 0; i < 5; ++i) { off[i] = meta->getOffset(&st, i); nul[i] = meta->getNullOffset(&st, i); }
        for (int i = 0; i < kInsertRows; ++i) {
            unsigned char* b = buf.data();
            // Zero marks a value as present; all five columns are filled in every row.
            for (unsigned k = 0; k < 5; ++k) *reinterpret_cast<short*>(b + nul[k]) = 0;
            *reinterpret_cast<ISC_LONG*>(b + off[0]) = base + i;
            const QByteArray name = QStringLiteral("Pozycja %1").arg(i).toUtf8();
            *reinterpret_cast<ISC_USHORT*>(b + off[1]) = static_cast<ISC_USHORT>(name.size());
            // Writes the text behind its two-byte length. The longest name, "Pozycja 9999", takes
            // 12 bytes, well within varchar(40).
            std::memcpy(b + off[1] + 2, name.constData(), static_cast<size_t>(name.size()));
            *reinterpret_cast<ISC_INT64*>(b + off[2]) = i * 12345LL;
            const QDate d = QDate(2026, 1, 1).addDays(i % 365);
            *reinterpret_cast<ISC_DATE*>(b + off[3]) = util->encodeDate(d.year(), d.month(), d.day());
            *reinterpret_cast<double*>(b + off[4]) = i / 7.0;
            // The call is synchronous, so the one buffer can be refilled for the next row as soon
            // as it returns.
            stmt->execute(&st, tra, meta, b, nullptr, nullptr);
        }
        meta->release();
        stmt->free(&st);
        tra->commit(&st);
        base += kInsertRows;
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}
BENCHMARK(BM_InsertPlainApi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zbench::runBenchmarks(argc, argv); }
