-- The bed map reads each room's activation rows in bed, date and key order in one pass (the
-- last row of a bed up to the moment tells its state): an ascending index in that order
-- serves the pass without a sort. It holds the columns of IX_INT_STATUS_LEITOS_LEITO first,
-- which it replaces.
DROP INDEX IX_INT_STATUS_LEITOS_LEITO;
CREATE INDEX IX_INT_STATUS_LEITOS_ORDEM ON INT_STATUS_LEITOS (CD_QUARTO, CD_LEITO, DT_STATUS, CD_STATUS);
