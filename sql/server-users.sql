/*
  Server users for a ZORVA500 database on a Firebird server.

  Run with isql as SYSDBA against the database on the server, e.g.
    isql-fb -user SYSDBA -password <password> -i sql/server-users.sql localhost:/srv/zorva/zorva500.fdb

  The program signs a user in and takes the SQL role from the middle name of
  the user's server record, so MIDDLENAME holds the role name; first and last
  name become the salesman's name on documents. Users are server-wide, the
  role grants belong to this database (run the script again for another
  database; CREATE OR ALTER keeps it repeatable).
  Change the demo passwords before real use.
*/

SET AUTODDL ON;

-- Administrator
CREATE OR ALTER USER ANNA PASSWORD 'anna500'
  FIRSTNAME 'Anna' MIDDLENAME 'ADMINISTRATOR' LASTNAME 'Nowak';
GRANT ADMINISTRATOR TO USER ANNA;

-- Manager; also the account of the price-list version tool (role KIEROWNIK)
CREATE OR ALTER USER PIOTR PASSWORD 'piotr500'
  FIRSTNAME 'Piotr' MIDDLENAME 'KIEROWNIK' LASTNAME 'Zielinski';
GRANT KIEROWNIK TO USER PIOTR;

-- Sales staff; the demo documents were saved by MAREK
CREATE OR ALTER USER MAREK PASSWORD 'marek500'
  FIRSTNAME 'Marek' MIDDLENAME 'HANDLOWIEC' LASTNAME 'Wisniewski';
GRANT HANDLOWIEC TO USER MAREK;

COMMIT;
