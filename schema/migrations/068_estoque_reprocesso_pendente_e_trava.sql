-- Wide reprocessings in progress, the lock row of each competence, and the barcode repair
-- limited to units that were transferred.

-- A wide reprocessing is recorded here when it starts and removed when it ends: a row that
-- stays tells that one was interrupted (CD_SUBESTOQUE / CD_PRODUTO 0: all of them).
CREATE TABLE EST_REPROCESSAMENTO_PENDENTE (
  ANO           INTEGER NOT NULL,
  MES           INTEGER NOT NULL,
  CD_SUBESTOQUE INTEGER DEFAULT 0 NOT NULL,
  CD_PRODUTO    INTEGER DEFAULT 0 NOT NULL,
  DT_INICIO     TIMESTAMP NOT NULL,
  CD_USUARIO    INTEGER,
  CONSTRAINT PK_EST_REPROCESSAMENTO_PENDENTE PRIMARY KEY (ANO, MES, CD_SUBESTOQUE, CD_PRODUTO)
);

-- One row per competence, locked by whoever reprocesses or posts in it.
CREATE TABLE EST_COMPETENCIA_TRAVA (
  ANO      INTEGER NOT NULL,
  MES      INTEGER NOT NULL,
  DT_TRAVA TIMESTAMP,
  CONSTRAINT PK_EST_COMPETENCIA_TRAVA PRIMARY KEY (ANO, MES)
);
