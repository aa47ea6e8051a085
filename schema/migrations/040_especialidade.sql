-- Fields of medicine (GLO_ESPECIALIDADES): a code table with its own record form, looked up by
-- rooms and providers.

CREATE TABLE GLO_ESPECIALIDADES (
  CD_ESPECIALIDADE INTEGER     NOT NULL PRIMARY KEY,
  NM_ESPECIALIDADE VARCHAR(60) NOT NULL,
  FL_ATIVO         VARCHAR(1)  DEFAULT 'T' NOT NULL CHECK (FL_ATIVO IN ('T', 'F'))
);
