-- A bed's latest status row is read newest first (FIRST 1 ... ORDER BY DT_STATUS DESC,
-- CD_STATUS DESC) for every bed of the bed map: a descending index serves that order
-- without a sort per bed.
CREATE DESCENDING INDEX IX_INT_STATUS_LEITOS_RECENTE ON INT_STATUS_LEITOS (CD_QUARTO, CD_LEITO, DT_STATUS, CD_STATUS);
