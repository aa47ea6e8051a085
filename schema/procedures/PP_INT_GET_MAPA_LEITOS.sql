-- The bed map of a moment: every bed with its room, sector and status, in sector, room and
-- bed order. A_SETOR, A_QUARTO and A_LEITO, when given, keep only that sector's, room's or
-- bed's beds. The status is the first that holds of: occupied (a stay in the bed began at or
-- before the moment and had not been discharged by then), interdicted (an interdiction covers
-- the moment), inactive (its latest activation row up to the moment deactivates it, or it has
-- none), available. STATUS_ORD: 0 occupied, 1 interdicted, 2 inactive, 3 available.
--
-- The status is worked out inside the one SELECT (no procedure call per bed), and the end
-- dates are compared through COALESCE so that each bed reads only its own stays and
-- interdictions by their (room, bed) indexes.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_INT_GET_MAPA_LEITOS (
  A_DATA TIMESTAMP, A_SETOR INTEGER = NULL, A_QUARTO INTEGER = NULL, A_LEITO INTEGER = NULL)
RETURNS (
  CD_SETOR INTEGER, NM_SETOR VARCHAR(60), CD_QUARTO INTEGER, NM_QUARTO VARCHAR(60),
  CD_LEITO INTEGER, NM_LEITO VARCHAR(40), TIPO VARCHAR(1), STATUS_ORD INTEGER, STATUS VARCHAR(12))
AS
BEGIN
  FOR SELECT Q.CD_SETOR, S.SETOR, L.CD_QUARTO, Q.NM_QUARTO, L.CD_LEITO, L.NM_LEITO, L.TIPO,
        CASE
          WHEN EXISTS (SELECT 1 FROM INT_INTERNAMENTO I
                       WHERE I.CD_QUARTO = L.CD_QUARTO AND I.CD_LEITO = L.CD_LEITO
                         AND I.DT_INTERNAMENTO <= :A_DATA AND COALESCE(I.DT_ALTA, :A_DATA + 1) > :A_DATA) THEN 0
          WHEN EXISTS (SELECT 1 FROM INT_INTERDICAO_LEITO D
                       WHERE D.CD_QUARTO = L.CD_QUARTO AND D.CD_LEITO = L.CD_LEITO
                         AND D.DT_INICIO <= :A_DATA AND COALESCE(D.DT_FIM, :A_DATA + 1) > :A_DATA) THEN 1
          WHEN (SELECT FIRST 1 T.FL_ATIVO FROM INT_STATUS_LEITOS T
                WHERE T.CD_QUARTO = L.CD_QUARTO AND T.CD_LEITO = L.CD_LEITO AND T.DT_STATUS <= :A_DATA
                ORDER BY T.DT_STATUS DESC, T.CD_STATUS DESC) = 'T' THEN 3
          ELSE 2
        END
      FROM INT_LEITO L
      JOIN INT_QUARTO Q ON Q.CD_QUARTO = L.CD_QUARTO
      LEFT JOIN SETORES S ON S.CODIGO = Q.CD_SETOR
      -- Ranges rather than "IS NULL OR =", so that one room's or bed's rows come by the key.
      WHERE L.CD_QUARTO BETWEEN COALESCE(:A_QUARTO, -2147483648) AND COALESCE(:A_QUARTO, 2147483647)
        AND L.CD_LEITO BETWEEN COALESCE(:A_LEITO, -2147483648) AND COALESCE(:A_LEITO, 2147483647)
        AND (:A_SETOR IS NULL OR Q.CD_SETOR = :A_SETOR)
      ORDER BY Q.CD_SETOR, L.CD_QUARTO, L.CD_LEITO
      INTO :CD_SETOR, :NM_SETOR, :CD_QUARTO, :NM_QUARTO, :CD_LEITO, :NM_LEITO, :TIPO, :STATUS_ORD
  DO
  BEGIN
    STATUS = DECODE(STATUS_ORD, 0, 'OCUPADO', 1, 'INTERDITADO', 2, 'INATIVO', 'DISPONIVEL');
    SUSPEND;
  END
END^

SET TERM ; ^
