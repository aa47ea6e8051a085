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

SET TERM ^ ;

-- Barcode units (not consumed) whose latest movement belongs to an internal transfer and
-- that are not where the transfer's entry half put them. Units never transferred, or whose
-- latest movement is not a transfer half, are not listed: nothing tells where else they
-- should be. The main sub-stock argument is kept for the callers and not used.
CREATE OR ALTER PROCEDURE PP_EST_CODEBARTRFINCONSISTENTE (A_SUBESTOQUE_PRINCIPAL INTEGER)
RETURNS (CD_BARCODE_ATUAL INTEGER, CD_SUBESTOQUE_ATUAL INTEGER)
AS
  DECLARE ONDE_ESTA INTEGER;
  DECLARE ULTIMO INTEGER;
BEGIN
  FOR SELECT CD_BARCODE, CD_SUBESTOQUE FROM EST_LOTE_ESTOQUE_ITENS
       WHERE IS_UTILIZADO IS DISTINCT FROM 'T'
        INTO :CD_BARCODE_ATUAL, :ONDE_ESTA
  DO
  BEGIN
    ULTIMO = NULL;
    CD_SUBESTOQUE_ATUAL = NULL;
    SELECT FIRST 1 CONTROL FROM ESTMOVIQUANTIDADE
     WHERE CD_BARCODE = :CD_BARCODE_ATUAL
     ORDER BY DATA_MOVIMENTO DESC, CODIGO DESC
      INTO :ULTIMO;
    IF (ULTIMO IS NOT NULL) THEN
      SELECT FIRST 1 I.SUB_ESTOQUE_DESTINO FROM ESTTRF T
        JOIN ESTMOVIQUANTIDADE I ON (I.CONTROL = T.CONTROL_ENTRADA)
       WHERE (T.CONTROL_ENTRADA = :ULTIMO OR T.CONTROL_SAIDA = :ULTIMO)
         AND I.CD_BARCODE = :CD_BARCODE_ATUAL AND COALESCE(I.SUB_ESTOQUE_DESTINO, 0) > 0
        INTO :CD_SUBESTOQUE_ATUAL;
    IF (CD_SUBESTOQUE_ATUAL IS NOT NULL AND CD_SUBESTOQUE_ATUAL IS DISTINCT FROM ONDE_ESTA) THEN
      SUSPEND;
  END
END^

SET TERM ; ^
