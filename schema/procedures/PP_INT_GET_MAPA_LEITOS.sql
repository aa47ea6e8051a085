-- The bed map of a moment: every bed with its room, sector and status, in sector, room and
-- bed order. A_SETOR, A_QUARTO and A_LEITO, when given, keep only that sector's, room's or
-- bed's beds. The status is the first that holds of: occupied (a stay in the bed began at or
-- before the moment and had not been discharged by then), interdicted (an interdiction covers
-- the moment), inactive (its latest activation row up to the moment deactivates it, or it has
-- none), available. STATUS_ORD: 0 occupied, 1 interdicted, 2 inactive, 3 available.
--
-- Set-based per room, with no query per bed: the rooms come in sector order, and each room's
-- beds, its stays and interdictions covering the moment and its activation rows up to the
-- moment are read once each, all in bed order through their (room, bed, ...) indexes, and
-- merged as they go. The latest activation row of a bed is the last one of its bed in
-- (DT_STATUS, CD_STATUS) order. A stay's discharge is compared as "null or later", which
-- IX_INT_INTERNAMENTO_ALTA serves, so that the discharged stays of the past are not read.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_INT_GET_MAPA_LEITOS (
  A_DATA TIMESTAMP, A_SETOR INTEGER = NULL, A_QUARTO INTEGER = NULL, A_LEITO INTEGER = NULL)
RETURNS (
  CD_SETOR INTEGER, NM_SETOR VARCHAR(60), CD_QUARTO INTEGER, NM_QUARTO VARCHAR(60),
  CD_LEITO INTEGER, NM_LEITO VARCHAR(40), TIPO VARCHAR(1), STATUS_ORD INTEGER, STATUS VARCHAR(12))
AS
  DECLARE DE_LEITO INTEGER;
  DECLARE ATE_LEITO INTEGER;
  DECLARE LEITO_STATUS INTEGER;
  DECLARE ATIVO_STATUS VARCHAR(1);
  DECLARE LEITO_OCUPADO INTEGER;
  DECLARE LEITO_INTERDITADO INTEGER;
  DECLARE ATIVO VARCHAR(1);
  DECLARE STATUS_DO_QUARTO CURSOR FOR (
    SELECT T.CD_LEITO, T.FL_ATIVO FROM INT_STATUS_LEITOS T
     WHERE T.CD_QUARTO = :CD_QUARTO AND T.CD_LEITO BETWEEN :DE_LEITO AND :ATE_LEITO AND T.DT_STATUS <= :A_DATA
     ORDER BY T.CD_QUARTO, T.CD_LEITO, T.DT_STATUS, T.CD_STATUS);
  DECLARE OCUPADOS_DO_QUARTO CURSOR FOR (
    SELECT I.CD_LEITO FROM INT_INTERNAMENTO I
     WHERE I.CD_QUARTO = :CD_QUARTO AND I.CD_LEITO BETWEEN :DE_LEITO AND :ATE_LEITO
       AND I.DT_INTERNAMENTO <= :A_DATA AND (I.DT_ALTA IS NULL OR I.DT_ALTA > :A_DATA)
     ORDER BY I.CD_QUARTO, I.CD_LEITO);
  DECLARE INTERDITADOS_DO_QUARTO CURSOR FOR (
    SELECT D.CD_LEITO FROM INT_INTERDICAO_LEITO D
     WHERE D.CD_QUARTO = :CD_QUARTO AND D.CD_LEITO BETWEEN :DE_LEITO AND :ATE_LEITO
       AND D.DT_INICIO <= :A_DATA AND COALESCE(D.DT_FIM, :A_DATA + 1) > :A_DATA
     ORDER BY D.CD_QUARTO, D.CD_LEITO, D.DT_INICIO);
BEGIN
  -- Bed numbers are above 0; a stay without a bed never matches one.
  DE_LEITO = COALESCE(A_LEITO, 1);
  ATE_LEITO = COALESCE(A_LEITO, 2147483647);
  -- Ranges rather than "IS NULL OR =", so that one room's rows come by the key.
  FOR SELECT Q.CD_SETOR, S.SETOR, Q.CD_QUARTO, Q.NM_QUARTO
        FROM INT_QUARTO Q
        LEFT JOIN SETORES S ON S.CODIGO = Q.CD_SETOR
       WHERE Q.CD_QUARTO BETWEEN COALESCE(:A_QUARTO, -2147483648) AND COALESCE(:A_QUARTO, 2147483647)
         AND (:A_SETOR IS NULL OR Q.CD_SETOR = :A_SETOR)
       ORDER BY Q.CD_SETOR, Q.CD_QUARTO
        INTO :CD_SETOR, :NM_SETOR, :CD_QUARTO, :NM_QUARTO
  DO
  BEGIN
    OPEN STATUS_DO_QUARTO;
    OPEN OCUPADOS_DO_QUARTO;
    OPEN INTERDITADOS_DO_QUARTO;
    FETCH STATUS_DO_QUARTO INTO :LEITO_STATUS, :ATIVO_STATUS;
    IF (ROW_COUNT = 0) THEN LEITO_STATUS = NULL;
    FETCH OCUPADOS_DO_QUARTO INTO :LEITO_OCUPADO;
    IF (ROW_COUNT = 0) THEN LEITO_OCUPADO = NULL;
    FETCH INTERDITADOS_DO_QUARTO INTO :LEITO_INTERDITADO;
    IF (ROW_COUNT = 0) THEN LEITO_INTERDITADO = NULL;
    FOR SELECT L.CD_LEITO, L.NM_LEITO, L.TIPO
          FROM INT_LEITO L
         WHERE L.CD_QUARTO = :CD_QUARTO AND L.CD_LEITO BETWEEN :DE_LEITO AND :ATE_LEITO
         ORDER BY L.CD_QUARTO, L.CD_LEITO
          INTO :CD_LEITO, :NM_LEITO, :TIPO
    DO
    BEGIN
      -- Each cursor moves past this bed; a row of a bed that is not registered is passed over.
      ATIVO = 'F';
      WHILE (LEITO_STATUS <= CD_LEITO) DO
      BEGIN
        IF (LEITO_STATUS = CD_LEITO) THEN ATIVO = ATIVO_STATUS;
        FETCH STATUS_DO_QUARTO INTO :LEITO_STATUS, :ATIVO_STATUS;
        IF (ROW_COUNT = 0) THEN LEITO_STATUS = NULL;
      END
      STATUS_ORD = IIF(ATIVO = 'T', 3, 2);
      WHILE (LEITO_INTERDITADO <= CD_LEITO) DO
      BEGIN
        IF (LEITO_INTERDITADO = CD_LEITO) THEN STATUS_ORD = 1;
        FETCH INTERDITADOS_DO_QUARTO INTO :LEITO_INTERDITADO;
        IF (ROW_COUNT = 0) THEN LEITO_INTERDITADO = NULL;
      END
      WHILE (LEITO_OCUPADO <= CD_LEITO) DO
      BEGIN
        IF (LEITO_OCUPADO = CD_LEITO) THEN STATUS_ORD = 0;
        FETCH OCUPADOS_DO_QUARTO INTO :LEITO_OCUPADO;
        IF (ROW_COUNT = 0) THEN LEITO_OCUPADO = NULL;
      END
      STATUS = DECODE(STATUS_ORD, 0, 'OCUPADO', 1, 'INTERDITADO', 2, 'INATIVO', 'DISPONIVEL');
      SUSPEND;
    END
    CLOSE STATUS_DO_QUARTO;
    CLOSE OCUPADOS_DO_QUARTO;
    CLOSE INTERDITADOS_DO_QUARTO;
  END
END^

SET TERM ; ^
