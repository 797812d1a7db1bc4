// The Jet functions on a PostgreSQL server: SQL and PL/pgSQL in the schema
// "vtr", with the semantics of the file backend's functions (JetFunctions.cpp).
// Values reach them as text (text and memo columns, the stored date texts,
// untyped parameters) or as numbers (every number column becomes double
// precision on the way in); each function has both forms where the file's
// accepts both.
#include "platform/db/Internal.h"
#include "platform/db/ServerSql.h"

namespace vtr::db::detail {

namespace {

// Errors: "vtr:<number>:<text>", as the file's functions report them.
const char kFunctions[] = R"SQL(
SELECT pg_advisory_xact_lock(7406212);
CREATE SCHEMA IF NOT EXISTS vtr;
-- The shop's tables live in public; "vtr" would otherwise be the first
-- schema of a user of that name. The layer names its own objects in full.
-- (Only the database's owner may; the backend then sets it per session.)
-- pg_catalog's format in full: when the setup runs again on a database,
-- the layer's own vtr.format is on the path and would be taken.
DO $$BEGIN
    EXECUTE pg_catalog.format('ALTER DATABASE %I SET search_path = public', current_database());
EXCEPTION WHEN insufficient_privilege THEN NULL;
END$$;
SELECT set_config('search_path', 'public', false);
CREATE COLLATION IF NOT EXISTS vtr.vtr_de (provider = icu, locale = 'de-u-ks-level2', deterministic = false);
CREATE COLLATION IF NOT EXISTS vtr.vtr_case (provider = icu, locale = 'de');

-- Volatile, so that the planner never raises them while it folds constants.
CREATE OR REPLACE FUNCTION vtr.fail_null() RETURNS double precision LANGUAGE plpgsql VOLATILE AS
$$BEGIN RAISE EXCEPTION 'vtr:94:Invalid use of Null'; END$$;
CREATE OR REPLACE FUNCTION vtr.fail_arg() RETURNS double precision LANGUAGE plpgsql VOLATILE AS
$$BEGIN RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument'; END$$;

-- A number text as the German run-time reads it; NULL when it is none.
CREATE OR REPLACE FUNCTION vtr.parse_number(t text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    s text COLLATE "C";
    n numeric;
    e text COLLATE "C";
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    s := btrim(t COLLATE "C", E' \t\n\r\f\v\u00a0\u0085');
    IF right(s, 1) = E'\u20ac' THEN s := btrim(left(s, -1), E' \t\n\r\f\v\u00a0\u0085'); END IF;
    IF s !~ '^[+-]?([0-9]+|[0-9]{1,3}(\.[0-9]{3})+)?(,[0-9]*)?([eE][+-]?[0-9]+)?$' THEN RETURN NULL; END IF;
    IF s !~ '^[+-]?[0-9]' AND s !~ ',[0-9]' THEN RETURN NULL; END IF;
    e := substring(s FROM '[eE]([+-]?[0-9]+)$');
    IF e IS NOT NULL AND length(ltrim(ltrim(e, '+-'), '0')) > 4 THEN
        IF e LIKE '-%' THEN RETURN 0; END IF;
        RETURN NULL;
    END IF;
    n := replace(replace(s, '.', ''), ',', '.')::numeric;
    IF abs(n) > 1.7976931348623157e308 THEN RETURN NULL; END IF;
    RETURN n::double precision;
END$$;

-- The number a value stands for (CDbl): Null and other texts are errors.
CREATE OR REPLACE FUNCTION vtr.n(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN vtr.fail_null() ELSE v END$$;
CREATE OR REPLACE FUNCTION vtr.n(v text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE d double precision;
BEGIN
    IF v IS NULL THEN RAISE EXCEPTION 'vtr:94:Invalid use of Null'; END IF;
    d := vtr.parse_number(v);
    IF d IS NULL THEN RAISE EXCEPTION 'vtr:13:Type mismatch'; END IF;
    RETURN d;
END$$;

-- The text of a value (CStr of a number: 15 digits, decimal comma).
CREATE OR REPLACE FUNCTION vtr.s(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT v$$;
CREATE OR REPLACE FUNCTION vtr.s(v bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT v::text$$;
CREATE OR REPLACE FUNCTION vtr.s(v double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n numeric;
    e integer;
    t text;
    digits text;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF v = 0 OR v = 'Infinity' OR v = '-Infinity' OR v = 'NaN' THEN RETURN '0'; END IF;
    n := abs(v)::numeric;
    e := floor(log(n))::integer;
    IF e >= 15 OR e <= -5 THEN
        digits := rtrim(ltrim(replace(n::text, '.', ''), '0'), '0');
        t := left(digits, 1);
        IF length(digits) > 1 THEN t := t || ',' || substr(digits, 2); END IF;
        t := t || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END
               || CASE WHEN abs(e) < 10 THEN '0' ELSE '' END || abs(e)::text;
    ELSE
        t := replace(n::text, '.', ',');
        IF position(',' IN t) > 0 THEN t := rtrim(rtrim(t, '0'), ','); END IF;
    END IF;
    RETURN CASE WHEN v < 0 THEN '-' || t ELSE t END;
END$$;

-- '&': the texts of its operands; Null only when all are Null. (The
-- translator gives the result the German collation.)
CREATE OR REPLACE FUNCTION vtr.concat(VARIADIC v text[]) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN num_nonnulls(VARIADIC v) = 0 THEN NULL ELSE array_to_string(v, '') END$$;

-- Currency's four places: half to even after cutting the noise of the
-- binary fraction, as the file stores it.
CREATE OR REPLACE FUNCTION vtr.round4(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT round(sign(v * 10000.0 * 1e5) * floor(abs(v * 10000.0 * 1e5) + 0.5) / 1e5) / 10000.0$$;

-- CLng, CInt: half to even, Overflow outside the type's range.
CREATE OR REPLACE FUNCTION vtr.whole(v double precision, lo double precision, hi double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE r double precision := round(vtr.n(v));
BEGIN
    IF r < lo OR r > hi THEN RAISE EXCEPTION 'vtr:6:Overflow'; END IF;
    RETURN r::integer;
END$$;
CREATE OR REPLACE FUNCTION vtr.clng(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.whole(v, -2147483648, 2147483647)$$;
CREATE OR REPLACE FUNCTION vtr.clng(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.clng(vtr.n(v))$$;
CREATE OR REPLACE FUNCTION vtr.cint(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.whole(v, -32768, 32767)$$;
CREATE OR REPLACE FUNCTION vtr.cint(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.cint(vtr.n(v))$$;
CREATE OR REPLACE FUNCTION vtr.cdbl(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.n(v)$$;
CREATE OR REPLACE FUNCTION vtr.cdbl(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.n(v)$$;
-- CCur: Overflow outside Currency's range, as the file reports it.
CREATE OR REPLACE FUNCTION vtr.cur(v double precision) RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF abs(v) > 922337203685477.5807 THEN RAISE EXCEPTION 'vtr:6:Overflow'; END IF;
    RETURN vtr.round4(v);
END$$;
CREATE OR REPLACE FUNCTION vtr.ccur(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.cur(vtr.n(v))$$;
CREATE OR REPLACE FUNCTION vtr.ccur(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.cur(vtr.n(v))$$;
CREATE OR REPLACE FUNCTION vtr.cstr(v double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN vtr.fail_null()::text ELSE vtr.s(v) END$$;
CREATE OR REPLACE FUNCTION vtr.cstr(v bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN vtr.fail_null()::text ELSE v::text END$$;
CREATE OR REPLACE FUNCTION vtr.cstr(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN vtr.fail_null()::text ELSE v END$$;

CREATE OR REPLACE FUNCTION vtr.isnumeric(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN 0 ELSE -1 END$$;
CREATE OR REPLACE FUNCTION vtr.isnumeric(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN vtr.parse_number(v) IS NULL THEN 0 ELSE -1 END$$;

CREATE OR REPLACE FUNCTION vtr.len(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT length(v)$$;
CREATE OR REPLACE FUNCTION vtr.len(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT length(vtr.s(v))$$;

-- Val: the leading number of a text, '.' decimals, blanks ignored, &H hex.
CREATE OR REPLACE FUNCTION vtr.val(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.n(v)$$;
CREATE OR REPLACE FUNCTION vtr.val(v text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    s text COLLATE "C";
    m text COLLATE "C";
    h text COLLATE "C";
    e text COLLATE "C";
BEGIN
    IF v IS NULL THEN RAISE EXCEPTION 'vtr:94:Invalid use of Null'; END IF;
    s := translate(v COLLATE "C", E' \t\n\r', '');
    IF length(s) > 2 AND left(s, 1) = '&' AND upper(substr(s, 2, 1)) = 'H' THEN
        h := substring(substr(s, 3) FROM '^[0-9A-Fa-f]*');
        IF h = '' OR length(h) > 16 OR (length(h) = 16 AND left(h, 1) ~ '[89A-Fa-f]') THEN RETURN 0; END IF;
        RETURN ('x' || lpad(h, 16, '0'))::bit(64)::bigint;
    END IF;
    m := substring(s FROM '^[+-]?[0-9]*(?:\.[0-9]*)?');
    IF m !~ '[0-9]' THEN RETURN 0; END IF;
    e := substring(substr(s, length(m) + 1) FROM '^[EeDd]([+-]?[0-9]+)');
    IF e IS NOT NULL THEN
        IF length(ltrim(ltrim(e, '+-'), '0')) > 4 THEN
            RETURN CASE WHEN e LIKE '-%' THEN 0 ELSE 'Infinity' END;
        END IF;
        RETURN (m || 'e' || e)::numeric::double precision;
    END IF;
    RETURN m::double precision;
END$$;

-- Mid, Left, Right: Null gives Null; positions are whole numbers >= 1.
CREATE OR REPLACE FUNCTION vtr.pos(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT least(trunc(v), 2147483647)::integer$$;
CREATE OR REPLACE FUNCTION vtr.mid(s text, st double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN s IS NULL THEN NULL
              WHEN vtr.n(st) < 1 THEN vtr.fail_arg()::text
              ELSE substr(s, vtr.pos(st)) END$$;
CREATE OR REPLACE FUNCTION vtr.mid(s text, st double precision, ln double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN s IS NULL THEN NULL
              WHEN vtr.n(st) < 1 OR vtr.n(ln) < 0 THEN vtr.fail_arg()::text
              ELSE substr(s, vtr.pos(st), vtr.pos(ln)) END$$;
CREATE OR REPLACE FUNCTION vtr.left(s text, k double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN s IS NULL THEN NULL WHEN vtr.n(k) < 0 THEN vtr.fail_arg()::text ELSE left(s, vtr.pos(k)) END$$;
CREATE OR REPLACE FUNCTION vtr.right(s text, k double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN s IS NULL THEN NULL WHEN vtr.n(k) < 0 THEN vtr.fail_arg()::text
              WHEN vtr.pos(k) = 0 THEN '' ELSE right(s, vtr.pos(k)) END$$;
CREATE OR REPLACE FUNCTION vtr.mid(s double precision, st double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.mid(vtr.s(s), st)$$;
CREATE OR REPLACE FUNCTION vtr.mid(s double precision, st double precision, ln double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.mid(vtr.s(s), st, ln)$$;
CREATE OR REPLACE FUNCTION vtr.left(s double precision, k double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.left(vtr.s(s), k)$$;
CREATE OR REPLACE FUNCTION vtr.right(s double precision, k double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.right(vtr.s(s), k)$$;

-- Trim: blanks only.
CREATE OR REPLACE FUNCTION vtr.trim(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT btrim(s, ' ')$$;
CREATE OR REPLACE FUNCTION vtr.ltrim(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT ltrim(s, ' ')$$;
CREATE OR REPLACE FUNCTION vtr.rtrim(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT rtrim(s, ' ')$$;
CREATE OR REPLACE FUNCTION vtr.trim(s double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.s(s)$$;
CREATE OR REPLACE FUNCTION vtr.ltrim(s double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.s(s)$$;
CREATE OR REPLACE FUNCTION vtr.rtrim(s double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.s(s)$$;

-- UCase, LCase: one character for one ("ß" stays "ß").
CREATE OR REPLACE FUNCTION vtr.ucase(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT replace(upper(replace(s COLLATE vtr.vtr_case, E'\u00df', E'\uf8ff')), E'\uf8ff', E'\u00df')$$;
CREATE OR REPLACE FUNCTION vtr.lcase(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT lower(s COLLATE vtr.vtr_case)$$;
CREATE OR REPLACE FUNCTION vtr.ucase(s double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.s(s)$$;
CREATE OR REPLACE FUNCTION vtr.lcase(s double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.s(s)$$;

-- InStr([start,] text, search[, compare]): 0 compares exactly, else
-- ignoring case.
CREATE OR REPLACE FUNCTION vtr.instr(st double precision, s text, w text, mode double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    k integer;
    i integer;
BEGIN
    IF st IS NULL THEN RAISE EXCEPTION 'vtr:94:Invalid use of Null'; END IF;
    IF st < 1 THEN RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument'; END IF;
    IF s IS NULL OR w IS NULL THEN RETURN NULL; END IF;
    k := vtr.pos(st);
    IF k > length(s) THEN RETURN 0; END IF;
    IF w = '' THEN RETURN k; END IF;
    IF vtr.n(mode) = 0 THEN
        i := strpos(substr(s, k) COLLATE "C", w COLLATE "C");
    ELSE
        i := strpos(lower(substr(s, k) COLLATE vtr.vtr_case), lower(w COLLATE vtr.vtr_case));
    END IF;
    RETURN CASE WHEN i = 0 THEN 0 ELSE i + k - 1 END;
END$$;
CREATE OR REPLACE FUNCTION vtr.instr(st double precision, s text, w text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.instr(st, s, w, 1)$$;
CREATE OR REPLACE FUNCTION vtr.instr(s text, w text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.instr(1, s, w, 1)$$;

-- IIf: Null is false; a text counts by the number it holds or as a truth word.
CREATE OR REPLACE FUNCTION vtr.truth(v text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    d double precision;
    t text COLLATE "C";
BEGIN
    IF v IS NULL THEN RETURN false; END IF;
    t := btrim(v COLLATE "C", E' \t\n\r\f\v');
    d := vtr.parse_number(t);
    IF d IS NOT NULL THEN RETURN d <> 0; END IF;
    IF lower(t) IN ('true', 'wahr') THEN RETURN true; END IF;
    IF lower(t) IN ('false', 'falsch') THEN RETURN false; END IF;
    RAISE EXCEPTION 'vtr:13:Type mismatch';
END$$;
CREATE OR REPLACE FUNCTION vtr.iif(c boolean, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN c THEN a ELSE b END$$;
CREATE OR REPLACE FUNCTION vtr.iif(c double precision, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN c <> 0 THEN a ELSE b END$$;
CREATE OR REPLACE FUNCTION vtr.iif(c text, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN vtr.truth(c) THEN a ELSE b END$$;

-- Nz: the value, else the second value, else "" (0 for a number).
CREATE OR REPLACE FUNCTION vtr.nz(v anycompatible, d anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT coalesce(v, d)$$;
CREATE OR REPLACE FUNCTION vtr.nz(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT coalesce(v, '')$$;
CREATE OR REPLACE FUNCTION vtr.nz(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT coalesce(v, 0)$$;

-- Now, Date, Time: the stored texts of this moment, whole seconds. The
-- moment is the session's setting "vtr.clock" when the program set one (its
-- own clock, 'YYYY-MM-DD HH24:MI:SS'), else the server's clock.
CREATE OR REPLACE FUNCTION vtr.clock() RETURNS timestamp LANGUAGE sql VOLATILE PARALLEL SAFE AS
$$SELECT coalesce(nullif(current_setting('vtr.clock', true), '')::timestamp, clock_timestamp()::timestamp)$$;
CREATE OR REPLACE FUNCTION vtr.now() RETURNS text LANGUAGE sql VOLATILE PARALLEL SAFE AS
$$SELECT to_char(vtr.clock(), 'YYYY-MM-DD HH24:MI:SS')$$;
CREATE OR REPLACE FUNCTION vtr.date() RETURNS text LANGUAGE sql VOLATILE PARALLEL SAFE AS
$$SELECT to_char(vtr.clock(), 'YYYY-MM-DD')$$;
CREATE OR REPLACE FUNCTION vtr.time() RETURNS text LANGUAGE sql VOLATILE PARALLEL SAFE AS
$$SELECT to_char(vtr.clock(), 'HH24:MI:SS')$$;

-- A valid moment from its parts, else NULL.
CREATE OR REPLACE FUNCTION vtr.mk(y integer, m integer, d integer, h integer, mi integer, sec integer) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF y < 1 OR y > 9999 OR m < 1 OR m > 12 OR d < 1 OR h > 23 OR mi > 59 OR sec > 59 THEN RETURN NULL; END IF;
    IF d > extract(day FROM make_date(y, m, 1) + interval '1 month' - interval '1 day') THEN RETURN NULL; END IF;
    RETURN make_timestamp(y, m, d, h, mi, sec);
END$$;

-- An OLE date serial (days since 30.12.1899) as a moment, whole seconds.
CREATE OR REPLACE FUNCTION vtr.ole_date(v double precision) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    whole double precision;
    ms bigint;
    days bigint;
BEGIN
    IF v IS NULL OR v = 'NaN' OR abs(v) > 2958466 THEN RETURN NULL; END IF;
    whole := trunc(v);
    ms := round(abs(v - whole) * 86400000);
    days := whole::bigint;
    IF ms >= 86400000 THEN ms := ms - 86400000; days := days + CASE WHEN v >= 0 THEN 1 ELSE -1 END; END IF;
    ms := (ms + 500) / 1000 * 1000;
    IF ms >= 86400000 THEN ms := 86399000; END IF;
    RETURN timestamp '1899-12-30' + days * interval '1 day' + ms * interval '1 millisecond';
END$$;

-- A stored date/time text (or a German one) as a moment; NULL when none.
CREATE OR REPLACE FUNCTION vtr.date_of(v text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    s text COLLATE "C" := btrim(v COLLATE "C", E' \t\n\r\f\v');
    p text[];
BEGIN
    IF s IS NULL THEN RETURN NULL; END IF;
    p := regexp_match(s, '^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2}):([0-9]{2}))?$');
    IF p IS NOT NULL THEN
        RETURN vtr.mk(p[1]::int, p[2]::int, p[3]::int, coalesce(p[4], '0')::int, coalesce(p[5], '0')::int, coalesce(p[6], '0')::int);
    END IF;
    p := regexp_match(s, '^([0-9]{2})\.([0-9]{2})\.([0-9]{4}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$');
    IF p IS NOT NULL THEN
        RETURN vtr.mk(p[3]::int, p[2]::int, p[1]::int, p[4]::int, p[5]::int, p[6]::int);
    END IF;
    p := regexp_match(s, '^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})$');
    IF p IS NOT NULL THEN
        RETURN vtr.mk(p[3]::int, p[2]::int, p[1]::int, 0, 0, 0);
    END IF;
    p := regexp_match(s, '^([0-9]{2}):([0-9]{2}):([0-9]{2})$');
    IF p IS NOT NULL THEN
        RETURN vtr.mk(1899, 12, 30, p[1]::int, p[2]::int, p[3]::int);
    END IF;
    RETURN NULL;
END$$;
CREATE OR REPLACE FUNCTION vtr.date_of(v double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.ole_date(v)$$;
CREATE OR REPLACE FUNCTION vtr.moment(v text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE t timestamp := vtr.date_of(v);
BEGIN
    IF t IS NULL THEN RAISE EXCEPTION 'vtr:13:Type mismatch'; END IF;
    RETURN t;
END$$;
CREATE OR REPLACE FUNCTION vtr.moment(v double precision) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE t timestamp := vtr.ole_date(v);
BEGIN
    IF t IS NULL THEN RAISE EXCEPTION 'vtr:13:Type mismatch'; END IF;
    RETURN t;
END$$;

CREATE OR REPLACE FUNCTION vtr.year(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(year FROM vtr.moment(v))::integer END$$;
CREATE OR REPLACE FUNCTION vtr.month(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(month FROM vtr.moment(v))::integer END$$;
CREATE OR REPLACE FUNCTION vtr.day(v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(day FROM vtr.moment(v))::integer END$$;
CREATE OR REPLACE FUNCTION vtr.year(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(year FROM vtr.moment(v))::integer END$$;
CREATE OR REPLACE FUNCTION vtr.month(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(month FROM vtr.moment(v))::integer END$$;
CREATE OR REPLACE FUNCTION vtr.day(v double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE extract(day FROM vtr.moment(v))::integer END$$;

-- A moment as the file stores it: the plain date at midnight.
CREATE OR REPLACE FUNCTION vtr.stored(t timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN t IS NULL THEN vtr.fail_arg()::text
              WHEN t::time = time '00:00' THEN to_char(t, 'YYYY-MM-DD')
              ELSE to_char(t, 'YYYY-MM-DD HH24:MI:SS') END$$;

CREATE OR REPLACE FUNCTION vtr.interval_name(i text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE k text COLLATE "C" := lower(btrim(i COLLATE "C", E' \t\n\r\f\v'));
BEGIN
    IF k IS NULL OR k NOT IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN
        RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument';
    END IF;
    RETURN k;
END$$;

-- Weekday 1..7 counted from first (1 = Sunday) and the start of its week.
CREATE OR REPLACE FUNCTION vtr.weekday_from(d date, first integer) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ((extract(dow FROM d)::integer + 1) - first + 7) % 7 + 1$$;
CREATE OR REPLACE FUNCTION vtr.week_start(d date, first integer) RETURNS date LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT d + (1 - vtr.weekday_from(d, first))$$;
CREATE OR REPLACE FUNCTION vtr.first_day(f double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF f IS NULL THEN RETURN 1; END IF;
    IF f < 0 OR f > 7 THEN RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument'; END IF;
    RETURN CASE WHEN trunc(f) = 0 THEN 1 ELSE trunc(f)::integer END;
END$$;

CREATE OR REPLACE FUNCTION vtr.dateadd(i text, amount double precision, v text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    k text;
    n bigint;
    t timestamp;
BEGIN
    IF amount IS NULL OR v IS NULL THEN RETURN NULL; END IF;
    k := vtr.interval_name(i);
    n := trunc(amount)::bigint;
    t := vtr.moment(v);
    BEGIN
        t := CASE k WHEN 'yyyy' THEN t + n * interval '1 year'
                    WHEN 'q' THEN t + n * interval '3 months'
                    WHEN 'm' THEN t + n * interval '1 month'
                    WHEN 'ww' THEN t + n * interval '7 days'
                    WHEN 'h' THEN t + n * interval '1 hour'
                    WHEN 'n' THEN t + n * interval '1 minute'
                    WHEN 's' THEN t + n * interval '1 second'
                    ELSE t + n * interval '1 day' END;
    EXCEPTION WHEN datetime_field_overflow OR interval_field_overflow OR numeric_value_out_of_range THEN
        RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument';
    END;
    IF t < timestamp '0001-01-01' OR t >= timestamp '10000-01-01' THEN
        RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument';
    END IF;
    RETURN vtr.stored(t);
END$$;

CREATE OR REPLACE FUNCTION vtr.datediff(i text, a text, b text, first double precision) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    k text;
    ta timestamp;
    tb timestamp;
    fd integer;
    unit bigint;
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    k := vtr.interval_name(i);
    ta := vtr.moment(a);
    tb := vtr.moment(b);
    fd := vtr.first_day(first);
    CASE k
    WHEN 'yyyy' THEN RETURN extract(year FROM tb) - extract(year FROM ta);
    WHEN 'q' THEN RETURN (extract(year FROM tb) * 4 + (extract(month FROM tb) - 1) / 3)::bigint
                       - (extract(year FROM ta) * 4 + (extract(month FROM ta) - 1) / 3)::bigint;
    WHEN 'm' THEN RETURN (extract(year FROM tb) * 12 + extract(month FROM tb)) - (extract(year FROM ta) * 12 + extract(month FROM ta));
    WHEN 'y', 'd' THEN RETURN tb::date - ta::date;
    WHEN 'w' THEN RETURN trunc((tb::date - ta::date) / 7.0);
    WHEN 'ww' THEN RETURN (vtr.week_start(tb::date, fd) - vtr.week_start(ta::date, fd)) / 7;
    ELSE
        unit := CASE k WHEN 'h' THEN 3600 WHEN 'n' THEN 60 ELSE 1 END;
        RETURN floor(extract(epoch FROM tb) / unit) - floor(extract(epoch FROM ta) / unit);
    END CASE;
END$$;
CREATE OR REPLACE FUNCTION vtr.datediff(i text, a text, b text) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.datediff(i, a, b, NULL)$$;

CREATE OR REPLACE FUNCTION vtr.datepart(i text, v text, first double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    k text;
    t timestamp;
    fd integer;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    k := vtr.interval_name(i);
    t := vtr.moment(v);
    fd := vtr.first_day(first);
    RETURN CASE k WHEN 'yyyy' THEN extract(year FROM t)
                  WHEN 'q' THEN extract(quarter FROM t)
                  WHEN 'm' THEN extract(month FROM t)
                  WHEN 'y' THEN extract(doy FROM t)
                  WHEN 'd' THEN extract(day FROM t)
                  WHEN 'w' THEN vtr.weekday_from(t::date, fd)
                  WHEN 'ww' THEN (vtr.week_start(t::date, fd) - vtr.week_start(make_date(extract(year FROM t)::int, 1, 1), fd)) / 7 + 1
                  WHEN 'h' THEN extract(hour FROM t)
                  WHEN 'n' THEN extract(minute FROM t)
                  ELSE trunc(extract(second FROM t)) END;
END$$;
CREATE OR REPLACE FUNCTION vtr.datepart(i text, v text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.datepart(i, v, NULL)$$;

-- a \ b and a Mod b: operands rounded half to even, quotient cut toward 0.
CREATE OR REPLACE FUNCTION vtr.intdiv(a double precision, b double precision) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    IF round(b) = 0 THEN RAISE EXCEPTION 'vtr:11:Division by zero'; END IF;
    RETURN round(a)::bigint / round(b)::bigint;
END$$;
CREATE OR REPLACE FUNCTION vtr.mod(a double precision, b double precision) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    IF round(b) = 0 THEN RAISE EXCEPTION 'vtr:11:Division by zero'; END IF;
    RETURN round(a)::bigint % round(b)::bigint;
END$$;
CREATE OR REPLACE FUNCTION vtr.intdiv(a text, b double precision) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN a IS NULL THEN NULL ELSE vtr.intdiv(vtr.n(a), b) END$$;
CREATE OR REPLACE FUNCTION vtr.mod(a text, b double precision) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN a IS NULL THEN NULL ELSE vtr.mod(vtr.n(a), b) END$$;

CREATE OR REPLACE FUNCTION vtr.abs(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT abs(v)$$;
CREATE OR REPLACE FUNCTION vtr.abs(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE abs(vtr.n(v)) END$$;
CREATE OR REPLACE FUNCTION vtr.int(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT floor(v)$$;
CREATE OR REPLACE FUNCTION vtr.int(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE floor(vtr.n(v)) END$$;

-- Round(x[, places]): half to even; up to four places on the Currency grid.
CREATE OR REPLACE FUNCTION vtr.round(v double precision, places double precision) RETURNS double precision LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    k integer;
    raw bigint;
    step bigint;
    q bigint;
    r bigint;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF vtr.n(places) < 0 THEN RAISE EXCEPTION 'vtr:5:Invalid procedure call or argument'; END IF;
    k := floor(places)::integer;
    IF k <= 4 AND abs(v) < 1e14 THEN
        raw := round(sign(v * 10000.0 * 1e5) * floor(abs(v * 10000.0 * 1e5) + 0.5) / 1e5)::bigint;
        step := (10 ^ (4 - k))::bigint;
        q := raw / step;
        r := raw % step;
        IF 2 * abs(r) > step OR (2 * abs(r) = step AND q % 2 <> 0) THEN q := q + sign(raw)::bigint; END IF;
        RETURN (q * step) / 10000.0;
    END IF;
    RETURN round(v * 10 ^ k) / 10 ^ k;
END$$;
CREATE OR REPLACE FUNCTION vtr.round(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.round(v, 0)$$;
CREATE OR REPLACE FUNCTION vtr.round(v text, places double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE vtr.round(vtr.n(v), places) END$$;
CREATE OR REPLACE FUNCTION vtr.round(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN v IS NULL THEN NULL ELSE vtr.round(vtr.n(v), 0) END$$;
)SQL";

// Format and LIKE (second part, kept apart for the compiler's string limit).
const char kFormat[] = R"SQL(
-- A date as VB's Format writes it under German settings.
CREATE OR REPLACE FUNCTION vtr.format_date(t timestamp, pattern text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    p text COLLATE "C" := pattern;
    days text[] := ARRAY['Sonntag', 'Montag', 'Dienstag', 'Mittwoch', 'Donnerstag', 'Freitag', 'Samstag'];
    dabbr text[] := ARRAY['So', 'Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa'];
    months text[] := ARRAY['Januar', 'Februar', E'M\u00e4rz', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September', 'Oktober', 'November', 'Dezember'];
    mabbr text[] := ARRAY['Jan', 'Feb', 'Mrz', 'Apr', 'Mai', 'Jun', 'Jul', 'Aug', 'Sep', 'Okt', 'Nov', 'Dez'];
    bare text COLLATE "C" := lower(regexp_replace(regexp_replace(p COLLATE "C", '"[^"]*("|$)', '', 'g'), '\\.', '', 'g'));
    twelve boolean;
    hour integer := extract(hour FROM t)::integer;
    pm boolean := extract(hour FROM t) >= 12;
    dow integer := extract(dow FROM t)::integer;
    o text COLLATE "C" := '';
    n integer := length(p);
    i integer := 1;
    c text COLLATE "C";
    lc text COLLATE "C";
    run integer;
    take integer;
    after_hour boolean := false;
    e integer;
BEGIN
    twelve := position('am/pm' IN bare) > 0 OR position('a/p' IN bare) > 0 OR position('ampm' IN bare) > 0;
    IF twelve THEN hour := hour % 12; IF hour = 0 THEN hour := 12; END IF; END IF;
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        lc := lower(c);
        run := 1;
        WHILE i + run <= n AND lower(substr(p, i + run, 1)) = lc LOOP run := run + 1; END LOOP;
        IF c = '"' THEN
            e := strpos(substr(p, i + 1), '"');
            IF e = 0 THEN o := o || substr(p, i + 1); i := n + 1;
            ELSE o := o || substr(p, i + 1, e - 1); i := i + e + 1; END IF;
            CONTINUE;
        ELSIF c = E'\\' THEN
            o := o || substr(p, i + 1, 1); i := i + 2; CONTINUE;
        ELSIF lower(substr(p, i, 5)) = 'am/pm' THEN
            o := o || CASE WHEN pm THEN 'PM' ELSE 'AM' END;
            IF c = 'a' THEN o := left(o, -2) || lower(right(o, 2)); END IF;
            i := i + 5; CONTINUE;
        ELSIF lower(substr(p, i, 3)) = 'a/p' THEN
            o := o || CASE WHEN pm THEN 'P' ELSE 'A' END;
            IF c = 'a' THEN o := left(o, -1) || lower(right(o, 1)); END IF;
            i := i + 3; CONTINUE;
        ELSIF lower(substr(p, i, 4)) = 'ampm' THEN
            o := o || CASE WHEN pm THEN 'PM' ELSE 'AM' END; i := i + 4; CONTINUE;
        END IF;
        IF lc = 'c' THEN
            o := o || vtr.general_date(t); i := i + 1; CONTINUE;
        ELSIF lc = 'd' THEN
            take := least(run, 6);
            o := o || CASE take WHEN 1 THEN extract(day FROM t)::integer::text
                                WHEN 2 THEN to_char(t, 'DD')
                                WHEN 3 THEN dabbr[dow + 1]
                                WHEN 4 THEN days[dow + 1]
                                WHEN 5 THEN to_char(t, 'DD.MM.YYYY')
                                ELSE days[dow + 1] || ', ' || extract(day FROM t)::integer || '. '
                                     || months[extract(month FROM t)::integer] || ' ' || extract(year FROM t)::integer END;
            i := i + take; after_hour := false; CONTINUE;
        ELSIF lc = 'w' THEN
            take := least(run, 2);
            o := o || CASE WHEN take = 1 THEN (dow + 1)::text
                           ELSE ((extract(doy FROM t)::integer - 1 + extract(dow FROM date_trunc('year', t))::integer) / 7 + 1)::text END;
            i := i + take; after_hour := false; CONTINUE;
        ELSIF lc = 'm' THEN
            take := least(run, 4);
            IF take <= 2 AND after_hour THEN
                o := o || CASE WHEN take = 1 THEN extract(minute FROM t)::integer::text ELSE to_char(t, 'MI') END;
            ELSE
                o := o || CASE take WHEN 1 THEN extract(month FROM t)::integer::text
                                    WHEN 2 THEN to_char(t, 'MM')
                                    WHEN 3 THEN mabbr[extract(month FROM t)::integer]
                                    ELSE months[extract(month FROM t)::integer] END;
            END IF;
            i := i + take; after_hour := false; CONTINUE;
        ELSIF lc = 'q' THEN
            o := o || extract(quarter FROM t)::integer::text; i := i + 1; after_hour := false; CONTINUE;
        ELSIF lc = 'y' THEN
            IF run >= 4 THEN o := o || to_char(t, 'YYYY'); i := i + 4;
            ELSIF run >= 2 THEN o := o || to_char(t, 'YY'); i := i + 2;
            ELSE o := o || extract(doy FROM t)::integer::text; i := i + 1; END IF;
            after_hour := false; CONTINUE;
        ELSIF lc = 'h' THEN
            take := least(run, 2);
            o := o || CASE WHEN take = 1 THEN hour::text ELSE lpad(hour::text, 2, '0') END;
            i := i + take; after_hour := true; CONTINUE;
        ELSIF lc = 'n' THEN
            take := least(run, 2);
            o := o || CASE WHEN take = 1 THEN extract(minute FROM t)::integer::text ELSE to_char(t, 'MI') END;
            i := i + take; after_hour := false; CONTINUE;
        ELSIF lc = 's' THEN
            take := least(run, 2);
            o := o || CASE WHEN take = 1 THEN trunc(extract(second FROM t))::integer::text ELSE to_char(t, 'SS') END;
            i := i + take; after_hour := false; CONTINUE;
        ELSIF lc = 't' AND run >= 5 THEN
            o := o || to_char(t, 'HH24:MI:SS'); i := i + 5; after_hour := false; CONTINUE;
        ELSIF c = '/' THEN
            o := o || '.'; i := i + 1; CONTINUE;
        END IF;
        o := o || c;
        i := i + 1;
    END LOOP;
    RETURN o;
END$$;

CREATE OR REPLACE FUNCTION vtr.general_date(t timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN t::date = date '1899-12-30' AND t::time <> time '00:00' THEN to_char(t, 'HH24:MI:SS')
              WHEN t::time = time '00:00' THEN to_char(t, 'DD.MM.YYYY')
              ELSE to_char(t, 'DD.MM.YYYY HH24:MI:SS') END$$;

-- The magnitude of a number by one section of a pattern: '0', '#', ','
-- (grouping; after the last place: thousands), '.' (decimal mark), '%',
-- literal text ("...", \x or any other character), as VB's Format.
CREATE OR REPLACE FUNCTION vtr.format_section(v double precision, sect text, OUT txt text, OUT nonzero boolean)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    p text COLLATE "C" := sect;
    kinds text[] := '{}';
    lits text[] := '{}';
    n integer := length(p);
    i integer := 1;
    c text COLLATE "C";
    e integer;
    point_at integer := 0;
    int_end integer;
    first_digit integer := 0;
    last_digit integer := 0;
    int_places integer := 0;
    first_zero integer := -1;
    frac_places integer := 0;
    grp boolean := false;
    scale integer := 0;
    percent boolean := false;
    num numeric;
    whole text;
    frac text;
    last_frac integer := 0;
    o text := '';
    place integer := 0;
    fplace integer := 0;
    j integer;
    k integer;
BEGIN
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        IF c IN ('0', '#', '.', '%', ',') THEN
            kinds := kinds || c::text; lits := lits || ''::text; i := i + 1;
        ELSIF c = '"' THEN
            e := strpos(substr(p, i + 1), '"');
            kinds := kinds || 'L'::text;
            lits := lits || CASE WHEN e = 0 THEN substr(p, i + 1) ELSE substr(p, i + 1, e - 1) END;
            i := CASE WHEN e = 0 THEN n + 1 ELSE i + e + 1 END;
        ELSIF c = E'\\' THEN
            kinds := kinds || 'L'::text; lits := lits || substr(p, i + 1, 1); i := i + 2;
        ELSE
            kinds := kinds || 'L'::text; lits := lits || c::text; i := i + 1;
        END IF;
    END LOOP;
    n := coalesce(array_length(kinds, 1), 0);
    FOR i IN 1 .. n LOOP
        IF kinds[i] = '.' THEN
            IF point_at = 0 THEN point_at := i; ELSE kinds[i] := 'L'; lits[i] := '.'; END IF;
        ELSIF kinds[i] = '%' THEN
            percent := true;
        END IF;
    END LOOP;
    int_end := CASE WHEN point_at > 0 THEN point_at ELSE n + 1 END;
    FOR i IN 1 .. int_end - 1 LOOP
        IF kinds[i] IN ('0', '#') THEN
            IF first_digit = 0 THEN first_digit := i; END IF;
            last_digit := i;
            IF kinds[i] = '0' AND first_zero < 0 THEN first_zero := int_places; END IF;
            int_places := int_places + 1;
        END IF;
    END LOOP;
    FOR i IN 1 .. int_end - 1 LOOP
        IF kinds[i] = ',' THEN
            IF last_digit > 0 AND i > last_digit THEN scale := scale + 1;
            ELSIF first_digit > 0 AND i > first_digit THEN grp := true; END IF;
        END IF;
    END LOOP;
    FOR i IN int_end .. n LOOP
        IF kinds[i] IN ('0', '#') THEN frac_places := frac_places + 1; END IF;
    END LOOP;
    num := abs(v)::numeric;
    num := num / (1000::numeric ^ scale);
    IF percent THEN num := num * 100; END IF;
    num := round(num, frac_places);
    nonzero := num <> 0;
    whole := trunc(num)::text;
    IF whole = '0' THEN whole := ''; END IF;
    IF first_zero >= 0 THEN whole := lpad(whole, greatest(length(whole), int_places - first_zero), '0'); END IF;
    frac := left(rpad(split_part((num - trunc(num))::text, '.', 2), frac_places, '0'), frac_places);
    k := 0;
    FOR i IN int_end .. n LOOP
        IF kinds[i] IN ('0', '#') THEN
            k := k + 1;
            IF kinds[i] = '0' OR substr(frac, k, 1) <> '0' THEN last_frac := k; END IF;
        END IF;
    END LOOP;
    FOR i IN 1 .. n LOOP
        IF i < int_end THEN
            IF kinds[i] IN ('0', '#') THEN
                j := length(whole) - int_places + place;
                IF place = 0 THEN
                    FOR k IN 1 .. j LOOP
                        o := o || substr(whole, k, 1);
                        IF grp AND (length(whole) - k) > 0 AND (length(whole) - k) % 3 = 0 THEN o := o || '.'; END IF;
                    END LOOP;
                END IF;
                IF j >= 0 THEN
                    o := o || substr(whole, j + 1, 1);
                    IF grp AND (length(whole) - j - 1) > 0 AND (length(whole) - j - 1) % 3 = 0 THEN o := o || '.'; END IF;
                END IF;
                place := place + 1;
            ELSIF kinds[i] = 'L' THEN
                o := o || lits[i];
            ELSIF kinds[i] = '%' THEN
                o := o || '%';
            END IF;
        ELSIF i = point_at THEN
            IF int_places = 0 THEN
                FOR k IN 1 .. length(whole) LOOP
                    o := o || substr(whole, k, 1);
                    IF grp AND (length(whole) - k) > 0 AND (length(whole) - k) % 3 = 0 THEN o := o || '.'; END IF;
                END LOOP;
            END IF;
            o := o || ',';
        ELSIF kinds[i] IN ('0', '#') THEN
            fplace := fplace + 1;
            IF fplace <= last_frac THEN o := o || substr(frac, fplace, 1); END IF;
        ELSIF kinds[i] = 'L' THEN
            o := o || lits[i];
        ELSIF kinds[i] = '%' THEN
            o := o || '%';
        END IF;
    END LOOP;
    IF int_places = 0 AND point_at = 0 AND length(whole) > 0 THEN o := whole || o; END IF;
    txt := o;
END$$;

-- A number by a pattern of up to three ';' sections (positive; negative;
-- zero), as VB's Format.
CREATE OR REPLACE FUNCTION vtr.format_number(v double precision, p text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    sections text[] := string_to_array(p COLLATE "C", ';');
    r record;
BEGIN
    IF v = 0 AND array_length(sections, 1) >= 3 AND sections[3] <> '' THEN
        RETURN (vtr.format_section(v, sections[3])).txt;
    END IF;
    IF v < 0 AND array_length(sections, 1) >= 2 AND sections[2] <> '' THEN
        r := vtr.format_section(v, sections[2]);
        IF r.nonzero THEN RETURN r.txt; END IF;
    END IF;
    r := vtr.format_section(v, coalesce(sections[1], ''));
    RETURN CASE WHEN v < 0 AND r.nonzero THEN '-' || r.txt ELSE r.txt END;
END$$;

CREATE OR REPLACE FUNCTION vtr.is_date_pattern(p text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT lower(regexp_replace(regexp_replace(p COLLATE "C", '"[^"]*("|$)', '', 'g'), '\\.', '', 'g')) !~ '[0#%]'
     AND lower(regexp_replace(regexp_replace(p COLLATE "C", '"[^"]*("|$)', '', 'g'), '\\.', '', 'g')) ~ '[dmyhnswqct]'$$;

CREATE OR REPLACE FUNCTION vtr.format_moment(t timestamp, p text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE k text COLLATE "C" := lower(coalesce(p COLLATE "C", ''));
BEGIN
    IF k IN ('', 'general date') THEN RETURN vtr.general_date(t); END IF;
    IF k = 'short date' THEN RETURN to_char(t, 'DD.MM.YYYY'); END IF;
    IF k = 'long date' THEN RETURN vtr.format_date(t, 'dddddd'); END IF;
    IF k = 'medium date' THEN RETURN vtr.format_date(t, 'dd. mmm yy'); END IF;
    IF k = 'long time' THEN RETURN to_char(t, 'HH24:MI:SS'); END IF;
    IF k = 'short time' THEN RETURN to_char(t, 'HH24:MI'); END IF;
    IF k = 'medium time' THEN RETURN vtr.format_date(t, 'hh:nn AMPM'); END IF;
    IF vtr.is_date_pattern(p) THEN RETURN vtr.format_date(t, p); END IF;
    RETURN vtr.format_number(extract(epoch FROM t - timestamp '1899-12-30') / 86400.0, p);
END$$;

CREATE OR REPLACE FUNCTION vtr.format(v double precision, p text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE k text COLLATE "C" := lower(coalesce(p COLLATE "C", ''));
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF k IN ('', 'general number') THEN RETURN vtr.s(v); END IF;
    IF k = 'general date' OR (k NOT IN ('currency', 'fixed', 'standard', 'percent', 'scientific') AND vtr.is_date_pattern(p)) THEN
        RETURN coalesce(vtr.format_moment(vtr.ole_date(v), p), vtr.s(v));
    END IF;
    IF k IN ('yes/no', 'true/false', 'on/off') THEN
        RETURN CASE k WHEN 'yes/no' THEN CASE WHEN v = 0 THEN 'Nein' ELSE 'Ja' END
                      WHEN 'true/false' THEN CASE WHEN v = 0 THEN 'Falsch' ELSE 'Wahr' END
                      ELSE CASE WHEN v = 0 THEN 'Aus' ELSE 'Ein' END END;
    END IF;
    RETURN vtr.format_number(v, CASE k WHEN 'currency' THEN E'#,##0.00 \u20ac' WHEN 'fixed' THEN '0.00'
                                       WHEN 'standard' THEN '#,##0.00' WHEN 'percent' THEN '0.00%' ELSE p END);
END$$;

CREATE OR REPLACE FUNCTION vtr.format(v text, p text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t timestamp;
    d double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF (v COLLATE "C") ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$' OR (v COLLATE "C") ~ '^[0-9]{2}:[0-9]{2}:[0-9]{2}$' THEN
        t := vtr.date_of(v);
    END IF;
    IF t IS NULL THEN
        d := vtr.parse_number(v);
        IF d IS NOT NULL THEN RETURN vtr.format(d, p); END IF;
        t := vtr.date_of(v);
    END IF;
    IF t IS NULL THEN RETURN v; END IF;
    RETURN vtr.format_moment(t, p);
END$$;
CREATE OR REPLACE FUNCTION vtr.format(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.format(v, '')$$;
CREATE OR REPLACE FUNCTION vtr.format(v double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT vtr.format(v, '')$$;

-- LIKE: the pattern as a regular expression, as likeRegex() in the layer.
CREATE TABLE IF NOT EXISTS vtr.like_fold (ch integer PRIMARY KEY, fold integer NOT NULL);
CREATE INDEX IF NOT EXISTS like_fold_fold ON vtr.like_fold (fold);

CREATE OR REPLACE FUNCTION vtr.re_char(c integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN c < 128 AND NOT (c BETWEEN 48 AND 57 OR c BETWEEN 65 AND 90 OR c BETWEEN 97 AND 122)
              THEN E'\\' || chr(c) ELSE chr(c) END$$;
CREATE OR REPLACE FUNCTION vtr.like_fold_of(c integer) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS
$$SELECT coalesce((SELECT fold FROM vtr.like_fold WHERE ch = c), c)$$;

CREATE OR REPLACE FUNCTION vtr.like_regex(p text) RETURNS text LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    o text := '^';
    n integer := length(p);
    i integer := 1;
    j integer;
    k integer;
    c integer;
    lo integer;
    hi integer;
    f integer;
    cnt integer;
    neg boolean;
    first boolean;
    los integer[];
    his integer[];
    excl text;
    incl text;
    rset text;
    one text;
BEGIN
    IF p IS NULL THEN RETURN NULL; END IF;
    WHILE i <= n LOOP
        c := ascii(substr(p, i, 1));
        IF c = 42 THEN
            WHILE i <= n AND substr(p, i, 1) = '*' LOOP i := i + 1; END LOOP;
            o := o || '.*';
            CONTINUE;
        ELSIF c = 63 THEN
            o := o || '.'; i := i + 1; CONTINUE;
        ELSIF c = 35 THEN
            o := o || '[0-9]'; i := i + 1; CONTINUE;
        ELSIF c = 91 THEN
            j := i + 1;
            neg := false;
            IF j <= n AND substr(p, j, 1) = '!' THEN neg := true; j := j + 1; END IF;
            los := '{}';
            his := '{}';
            first := true;
            WHILE j <= n AND (substr(p, j, 1) <> ']' OR first) LOOP
                first := false;
                lo := vtr.like_fold_of(ascii(substr(p, j, 1)));
                hi := lo;
                IF j + 2 <= n AND substr(p, j + 1, 1) = '-' AND substr(p, j + 2, 1) <> ']' THEN
                    hi := vtr.like_fold_of(ascii(substr(p, j + 2, 1)));
                    j := j + 3;
                ELSE
                    j := j + 1;
                END IF;
                IF lo <= hi THEN los := los || lo; his := his || hi; END IF;
            END LOOP;
            IF j > n THEN
                o := o || vtr.re_char(91); i := i + 1; CONTINUE;
            END IF;
            i := j + 1;
            SELECT coalesce(string_agg(vtr.re_char(x.ch), '' ORDER BY x.ch) FILTER (WHERE x.ins AND NOT x.fin), ''),
                   coalesce(string_agg(vtr.re_char(x.ch), '' ORDER BY x.ch) FILTER (WHERE x.fin AND NOT x.ins), '')
              INTO excl, incl
              FROM (SELECT l.ch,
                           EXISTS (SELECT 1 FROM unnest(los, his) r(a, b) WHERE l.ch BETWEEN r.a AND r.b) AS ins,
                           EXISTS (SELECT 1 FROM unnest(los, his) r(a, b) WHERE l.fold BETWEEN r.a AND r.b) AS fin
                      FROM vtr.like_fold l) x;
            rset := '';
            FOR k IN 1 .. coalesce(array_length(los, 1), 0) LOOP
                rset := rset || vtr.re_char(los[k]);
                IF his[k] <> los[k] THEN rset := rset || '-' || vtr.re_char(his[k]); END IF;
            END LOOP;
            one := '';
            IF rset <> '' THEN
                one := '[' || rset || ']';
                IF excl <> '' THEN one := '(?![' || excl || '])' || one; END IF;
                IF incl <> '' THEN one := '(?:' || one || '|[' || incl || '])'; END IF;
            ELSIF incl <> '' THEN
                one := '[' || incl || ']';
            END IF;
            IF NOT neg THEN
                o := o || CASE WHEN one = '' THEN '(?!.).' ELSE one END;
            ELSIF one = '' THEN
                o := o || '.';
            ELSIF excl = '' AND incl = '' THEN
                o := o || '[^' || rset || ']';
            ELSE
                o := o || '(?!' || one || ').';
            END IF;
            CONTINUE;
        END IF;
        f := vtr.like_fold_of(c);
        SELECT string_agg(vtr.re_char(m.x), '' ORDER BY m.x), count(*) INTO one, cnt
          FROM (SELECT f AS x UNION SELECT l.ch FROM vtr.like_fold l WHERE l.fold = f) m;
        IF cnt = 1 THEN o := o || vtr.re_char(c); ELSE o := o || '[' || one || ']'; END IF;
        i := i + 1;
    END LOOP;
    RETURN o || '$';
END$$;

-- What the file's engine lists of itself, for the programs that ask it.
-- Names compare as the program's names do (case-insensitive); an index
-- names its table in tbl_name; the indexes of the layer's own constraints
-- (row key, AutoNumber) are not listed, as the file lists none for them.
DROP VIEW IF EXISTS vtr.sqlite_master;
CREATE VIEW vtr.sqlite_master AS
    SELECT CASE c.relkind WHEN 'i' THEN 'index' WHEN 'v' THEN 'view' ELSE 'table' END::text COLLATE vtr.vtr_de AS type,
           c.relname::text COLLATE vtr.vtr_de AS name,
           coalesce(t.relname, c.relname)::text COLLATE vtr.vtr_de AS tbl_name,
           CASE WHEN c.relkind = 'i' THEN pg_get_indexdef(c.oid) END::text COLLATE vtr.vtr_de AS sql
      FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace
      LEFT JOIN pg_index i ON i.indexrelid = c.oid
      LEFT JOIN pg_class t ON t.oid = i.indrelid
     WHERE s.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'i') AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = c.oid);
)SQL";

// Names held by Database::holdName: each name's number, on which its holder
// takes a session advisory lock. Names compare byte for byte; a number is
// never given to another name, so that no two names share a lock.
const char kNameLocks[] = R"SQL(
CREATE TABLE IF NOT EXISTS vtr.lock_names (
    name text COLLATE "C" PRIMARY KEY,
    id integer GENERATED BY DEFAULT AS IDENTITY UNIQUE
);
-- Its holder (the mark of one hold, this PC and its process) and when it
-- was last seen: a hold outlives its holder's lost session for a grace time.
ALTER TABLE vtr.lock_names ADD COLUMN IF NOT EXISTS holder text COLLATE "C",
    ADD COLUMN IF NOT EXISTS host text COLLATE "C", ADD COLUMN IF NOT EXISTS pid bigint,
    ADD COLUMN IF NOT EXISTS seen timestamptz;
-- The number of a name, added on its first use (committed with the
-- statement that calls it; another session adding it meanwhile is waited for).
CREATE OR REPLACE FUNCTION vtr.lock_name_id(n text) RETURNS integer LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    i integer;
BEGIN
    LOOP
        SELECT id INTO i FROM vtr.lock_names WHERE name = n COLLATE "C";
        IF FOUND THEN RETURN i; END IF;
        INSERT INTO vtr.lock_names (name) VALUES (n) ON CONFLICT (name) DO NOTHING RETURNING id INTO i;
        IF FOUND THEN RETURN i; END IF;
    END LOOP;
END$$;
-- The token each commit writes in its transaction, looked up when the
-- answer to the commit was lost (old ones are deleted at opening).
CREATE TABLE IF NOT EXISTS vtr.commit_tokens (
    token text COLLATE "C" PRIMARY KEY,
    made timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS commit_tokens_made ON vtr.commit_tokens (made);
)SQL";

} // namespace

// Builds the setup as one text: the three scripts, then the rows of vtr.like_fold, then the
// version function. The text can run again on a database that already has the layer, because
// objects are created with IF NOT EXISTS or OR REPLACE and the view is dropped first. OR REPLACE
// refuses a changed return type or renamed parameters, so such an edit to a function needs a DROP
// before it. The advisory lock at the top is held until its transaction ends, so it keeps two
// setups apart only while the whole text runs in one transaction.
QString serverSetupSql()
{
    // The characters jetLike folds, as pairs of (character, fold).
    QString pairs;
    // like_regex needs these rows to make a pattern ignore case. With the rows A to a, B to b and
    // C to c, the set [a-c] becomes (?:[a-c]|[ABC]): the range holds the folds, and the second
    // part adds the characters that lie outside it but fold into it. A character without a row
    // counts as its own fold in like_fold_of. That lookup takes one step only, so a fold must be
    // the final one and must not itself have a row leading to a different character.
    for (const auto &[c, f] : likeFoldedCharacters()) {
        // The character goes first because the statement below reads the odd positions as ch, the
        // primary key. It must be one UTF-16 unit that is a character by itself: the server counts
        // whole characters, so half of a surrogate pair would shift the pairs after it. A
        // character may come only once in the list, since PostgreSQL rejects an ON CONFLICT DO
        // UPDATE that meets a row inserted by the same statement.
        pairs += QChar(c);
        // The fold takes the even position. like_regex looks up the fold of a plain pattern
        // character and gathers that fold with the characters sharing it. With a row A to a,
        // either letter in a pattern gives the codes 65 and 97, written as [Aa]; a character that
        // is alone in its group is written without brackets.
        pairs += QChar(f);
    }
    // The order matters. The second script needs the schema and the collation vtr_de from the
    // first, and the third needs the schema. Within a script, the body of an SQL function is by
    // default checked when it is created, so what it calls must stand above it: like_fold_of comes
    // after its table. PL/pgSQL bodies look up their calls when they run, which is why format_date
    // may use general_date before it is defined. Each script ends with a semicolon and a line
    // break, so they can be joined directly.
    QString sql = QString::fromUtf8(kFunctions) + QString::fromUtf8(kFormat) + QString::fromUtf8(kNameLocks);
    // Unpacks the pairs into rows. For the text AaBb the length is 4, so g runs from 1 to 2: g = 1
    // reads positions 1 and 2 and gives (65, 97), g = 2 reads positions 3 and 4 and gives (66,
    // 98). An empty text gives no rows. The dollar quotes let quotes and backslashes among the
    // characters pass without escaping. ascii returns the code point when the database is encoded
    // in UTF-8, which is what like_regex compares with. On a repeated setup the WHERE leaves rows
    // alone whose fold is unchanged. The table must exist by now, so this follows the second
    // script.
    sql += QStringLiteral("INSERT INTO vtr.like_fold (ch, fold) SELECT ascii(substr(d, 2 * g - 1, 1)), "
                          "ascii(substr(d, 2 * g, 1)) FROM (SELECT $vtrfold$%1$vtrfold$::text AS d) s, "
                          "generate_series(1, length(d) / 2) g ON CONFLICT (ch) DO UPDATE SET fold = EXCLUDED.fold "
                          "WHERE vtr.like_fold.fold <> EXCLUDED.fold;\n")
               .arg(pairs);
    // Stays the last statement: an error further up stops the script before this point, so the new
    // number appears only after everything else has gone through. If the constant were 7, the body
    // would read SELECT 7. The number is not worked out from the scripts, so it tells two states
    // of the setup apart only when kServerSetupVersion is changed along with them. As in the
    // statement above, arg fills in this piece before it is appended, so the percent signs in the
    // scripts are never taken for placeholders.
    sql += QStringLiteral("CREATE OR REPLACE FUNCTION vtr.setup_version() RETURNS integer LANGUAGE sql IMMUTABLE AS "
                          "'SELECT %1';\n")
               .arg(kServerSetupVersion);
    // Nothing has been sent to the server yet. The text holds many statements, and the function
    // bodies contain semicolons of their own inside dollar quotes, so it has to be run whole and
    // not cut at each semicolon. A prepared statement would not do either, as PostgreSQL accepts a
    // single command there. Running it also sets the search_path of the session to public, and
    // that lasts after the commit, so later statements on the connection must write the prefix vtr
    // to reach these objects.
    return sql;
}

} // namespace vtr::db::detail
