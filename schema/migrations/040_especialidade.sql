-- Medical specialities: a code table kept by the specialities record form, looked up by
-- rooms and providers.

CREATE TABLE GLO_ESPECIALIDADES (
  CD_ESPECIALIDADE INTEGER     NOT NULL PRIMARY KEY,
  NM_ESPECIALIDADE VARCHAR(60) NOT NULL,
  FL_ATIVO         VARCHAR(1)  DEFAULT 'T' NOT NULL CHECK (FL_ATIVO IN ('T', 'F'))
);
