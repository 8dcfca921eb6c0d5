#!/usr/bin/env python3
"""What check-form-sql.py takes for SQL text and what it leaves alone."""
import importlib.util
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_form_sql", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-form-sql.py"))
check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check)


def found(source):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
        f.write(source)
    try:
        return check.sql_lines(f.name)
    finally:
        os.unlink(f.name)


class SqlText(unittest.TestCase):
    def test_statements_are_found(self):
        for source in (
            'q.setSQL("select * from vat order by vat");',
            'q.setSQL("select waluta,kurs, (select first 1 waluta from waluta where kurs = 1) waluta1 from WALUTA");',
            'q.setSQL("select count(*) from klient where nip = :N");',
            'q.setSQL("select kurs from waluta where waluta = :WALUTA");',
            'q.setSQL("select r.*, cn.nazwa cennik_nazwa "\n          "from rabat r left outer join cennik_nazwa cn");',
            'q.setSQL(QStringLiteral("insert into KLIENT (%1) values (%2)").arg(a, b));',
            'db.execute("update vat set def = 0");',
            'db.execute(u"delete from WALUTA where WALUTA = :OLD_WALUTA"_s);',
            'db.execute("delete from faktura where faktura_id = :ID");',
            'db.execute(R"(execute procedure SET_DEF(:ID))");',
            'db.execute("update or insert into JEZYK (JEZYK) values (:JEZYK)");',
        ):
            with self.subTest(source=source):
                self.assertEqual(len(found(source)), 1)

    def test_messages_and_comments_are_not_sql(self):
        for source in (
            'error(QStringLiteral("%1: Cannot insert into a read-only dataset"));',
            'ask("Select a customer, then press OK");',
            'ask("Select the price list from the catalogue");',
            'ask("Update the prices set by hand?");',
            'ask("Delete from offer");',
            'ask("Delete from the list?");',
            '// select * from vat\nint a = 0;',
            '/* delete from faktura where faktura_id = :ID */',
            "char c = '\"'; ask(\"select\");",
        ):
            with self.subTest(source=source):
                self.assertEqual(found(source), [])

    def test_the_line_is_where_the_statement_starts(self):
        self.assertEqual(found('int a;\n\nq.setSQL("select * "\n  "from vat");')[0][0], 3)


if __name__ == "__main__":
    unittest.main()
