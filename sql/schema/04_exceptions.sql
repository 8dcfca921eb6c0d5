/*
  Exceptions raised by the triggers. The clients find them by name in the
  server's error text, so the names must stay as they are.
*/

-- A second currency with KURS = 1 (there is exactly one base currency).
CREATE EXCEPTION E_WALUTA1 'Waluta domyślna (kurs = 1) już istnieje!';

-- A catalogue key symbol equal to another row's second symbol ("Symbol 2").
CREATE EXCEPTION E_SYMBOLEXISTS 'Element cennika o tym symbolu już istnieje.';

-- A delete the signed-in role may not do.
CREATE EXCEPTION E_NOPERMISSION 'Brak uprawnień do usunięcia rekordu.';

-- A drawing name that another drawing already uses (in any language).
CREATE EXCEPTION RYSNAZWA_UNIQUE 'Rysunek o tej nazwie już istnieje.';
