[playlist]
File2=http://b/2
file1 = http://a/1 
Title1=A
FILE10=http://c/10
File=nonumber
File99999999999=long
NumberOfEntries=3
Version=2
