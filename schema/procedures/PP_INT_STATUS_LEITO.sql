-- The status of one bed at a moment, the first that holds of: occupied (a stay in the bed
-- began at or before the moment and had not been discharged by then), interdicted (an
-- interdiction covers the moment), inactive (its latest activation row up to the moment
-- deactivates it, or it has none), available. STATUS_ORD: 0 occupied, 1 interdicted,
-- 2 inactive, 3 available.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_INT_STATUS_LEITO (A_QUARTO INTEGER, A_LEITO INTEGER, A_DATA TIMESTAMP)
RETURNS (STATUS_ORD INTEGER, STATUS VARCHAR(12))
AS
  DECLARE ATIVO VARCHAR(1);
BEGIN
  IF (EXISTS (SELECT 1 FROM INT_INTERNAMENTO I
              WHERE I.CD_QUARTO = :A_QUARTO AND I.CD_LEITO = :A_LEITO
                AND I.DT_INTERNAMENTO <= :A_DATA AND (I.DT_ALTA IS NULL OR I.DT_ALTA > :A_DATA))) THEN
  BEGIN
    STATUS_ORD = 0;
    STATUS = 'OCUPADO';
  END
  ELSE IF (EXISTS (SELECT 1 FROM INT_INTERDICAO_LEITO D
                   WHERE D.CD_QUARTO = :A_QUARTO AND D.CD_LEITO = :A_LEITO
                     AND D.DT_INICIO <= :A_DATA AND (D.DT_FIM IS NULL OR D.DT_FIM > :A_DATA))) THEN
  BEGIN
    STATUS_ORD = 1;
    STATUS = 'INTERDITADO';
  END
  ELSE
  BEGIN
    ATIVO = NULL;
    SELECT FIRST 1 S.FL_ATIVO FROM INT_STATUS_LEITOS S
      WHERE S.CD_QUARTO = :A_QUARTO AND S.CD_LEITO = :A_LEITO AND S.DT_STATUS <= :A_DATA
      ORDER BY S.DT_STATUS DESC, S.CD_STATUS DESC
      INTO :ATIVO;
    IF (ATIVO IS DISTINCT FROM 'T') THEN
    BEGIN
      STATUS_ORD = 2;
      STATUS = 'INATIVO';
    END
    ELSE
    BEGIN
      STATUS_ORD = 3;
      STATUS = 'DISPONIVEL';
    END
  END
  SUSPEND;
END^

SET TERM ; ^
