/*
 * Creates one invoice with all its lines in a new demo database and commits it, so a benchmark
 * only has to construct the fixture and use its members.
 */
#pragma once
// The invoice the invoice benchmarks work on: 500 lines at 8 % and 23 % in
// EUR, on the demo database, with the document services over it.

#include "BenchDocument.h"

#include "documents/model/UDokumentContext.h"

namespace zbench {

struct InvoiceFixture {
    static constexpr int kLines = 500;
    static constexpr int kFakturaId = 800;

    // Must stay declared before `main`, which is built from demo.db; members are constructed in
    // this order.
    DemoDatabase demo;
    TDokumentMainServices main{demo.db};
    platform::RecordingMessageService messages;
    InvoiceFixture()
    {
        // Line i has quantity 1 + i mod 7 and price 10 + 1.37 i, with 8 % when i divides by 3: i =
        // 4 gives 5 pieces at 15.48 and 23 %.
        zdb::runSqlScript(demo.db, QStringLiteral(R"(
            insert into faktura (faktura_id, typ, nr1, nr2, klient_id, data, data_sprzedazy, data_zaplaty,
                                 miejscowosc, platnosc_symbol, waluta, kurs)
              values (%1, 1, 99, '/FV', 102, current_date, current_date, current_date, 'Poznań', 'PRZELEW', 'EUR', 4.28);
            SET TERM ^ ;
            execute block as declare i integer = 0; begin
              while (i < %2) do begin
                insert into faktura_el (fakturael_id, faktura_id, lp, ilosc, jm, cena, vat, nazwa)
                  values (20000 + :i, %1, :i + 1, 1 + mod(:i, 7), 'SZT', 10 + :i * 1.37,
                          case when mod(:i, 3) = 0 then 8 else 23 end, 'Pozycja ' || :i);
                i = i + 1;
              end
            end^
            SET TERM ; ^
        )").arg(kFakturaId).arg(kLines), QStringLiteral("faktura"));
        // DemoDatabase leaves its data uncommitted, so this commits the demo data too.
        demo.db.defaultTransaction().commitRetaining();
    }
};

}  // namespace zbench
