[playlist]
NumberOfEntries=2
File1=http://a/1
File2=http://a/2
